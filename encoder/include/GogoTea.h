#pragma once

// TGogoTea: the encoder component. Holds and checks the encoder settings,
// readies the encoder library for one encode (PrepareEncode), hands the encode
// to its worker thread and turns the worker's notices into events on the
// user-interface thread. Every operation, setter, getter and event runs on the
// thread that constructed the component.

#include "GogoSettings.h"
#include "ThreadPriority.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class TGogoTea;
class TEncodeThread;
class InputRing;
class NoticeNotifier;
struct GogoMessage;
class LoadedGogoLibrary;

// Every error the component raises; carries only its message (UTF-8).
class EGogoTeaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Event handlers: raised only when bound.
using TGogoTeaProgressEvent = std::function<void(TGogoTea *Sender, int nowFrames, int AllFrames)>;
using TGogoTeaEncodeError = std::function<void(TGogoTea *Sender, int ErrorCode)>;
using TGogoTeaFinishEncode = std::function<void(TGogoTea *Sender, bool IsAborted)>;

// The library pulls memory input through this while MPGE_processFrame runs, on
// the worker thread. Serves the most recently constructed component.
extern "C" int32_t GogoInputCallback(void *destination, uint32_t count);

class TGogoTea : public QObject {
    Q_OBJECT

public:
    // A fixed underlying type: the meta-object system may hand a setter any
    // int, which the setter then refuses unless it names an enumerator.
    enum TEncodeType : int { _MONO, _STEREO, _JOINT, _MSSTEREO, _DUALCHANNEL };
    Q_ENUM(TEncodeType)
    enum TEmphasis : int { _NO_EMPH, _5015MS_EMPH, _CCITT_EMPH };
    Q_ENUM(TEmphasis)
    enum TUseUnit : int { _USE_MMX, _USE_3DNOW, _USE_KNI, _USE_EX_3DNOW, _USE_SPC1, _USE_SPC2 };
    Q_ENUM(TUseUnit)
    enum TEncodeFormat : int { _FORMAT_OF_MP3, _FORMAT_OF_RIFF_WAVE, _FORMAT_OF_RIFF_RMP };
    Q_ENUM(TEncodeFormat)
    enum TEncodeMode : int { _FILE, _MEMORY };
    Q_ENUM(TEncodeMode)

    // A set of TUseUnit in one byte, bit n for ordinal n. As a property it
    // also converts from and to an int (the byte) and a QString in set
    // notation, "[_USE_MMX,_USE_KNI]".
    class TSetOfUseUnit {
    public:
        constexpr TSetOfUseUnit() = default;
        constexpr TSetOfUseUnit(std::initializer_list<TUseUnit> units)
        {
            for (TUseUnit unit : units)
                Include(unit);
        }
        static constexpr TSetOfUseUnit FromByte(uint8_t bits)
        {
            TSetOfUseUnit set;
            set.bits_ = bits;
            return set;
        }
        constexpr uint8_t ToByte() const { return bits_; }
        constexpr bool Contains(TUseUnit unit) const { return (bits_ >> unit) & 1u; }
        constexpr void Include(TUseUnit unit) { bits_ = uint8_t(bits_ | (1u << unit)); }
        constexpr void Exclude(TUseUnit unit) { bits_ = uint8_t(bits_ & ~(1u << unit)); }
        constexpr bool operator==(const TSetOfUseUnit &) const = default;

        QString ToString() const;
        // Throws EGogoTeaError for a text that is no such set.
        static TSetOfUseUnit FromString(const QString &text);

    private:
        uint8_t bits_ = 0;
    };

private:
    Q_PROPERTY(ThreadPriorities::TThreadPriority Priority READ Priority WRITE SetPriority)
    Q_PROPERTY(uint UnitStates READ UnitStates)
    Q_PROPERTY(QString VersionString READ VersionString)
    Q_PROPERTY(uint VersionCode READ VersionCode)
    Q_PROPERTY(QString DLLPath READ DLLPath)
    Q_PROPERTY(int AllFrames READ AllFrames)
    Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)
    Q_PROPERTY(QString SourceFile READ SourceFile WRITE SetSourceFile)
    Q_PROPERTY(QString DestinationFile READ DestinationFile WRITE SetDestinationFile)
    Q_PROPERTY(bool IsEncoding READ IsEncoding)
    Q_PROPERTY(int Processors READ Processors WRITE SetProcessors)
    Q_PROPERTY(TEmphasis Emphasis READ Emphasis WRITE SetEmphasis)
    Q_PROPERTY(bool UsePsyAnalize READ UsePsyAnalize WRITE SetUsePsyAnalize)
    Q_PROPERTY(bool UseLPF READ UseLPF WRITE SetUseLPF)
    Q_PROPERTY(bool UseVBR READ UseVBR WRITE SetUseVBR)
    Q_PROPERTY(int VBRLevel READ VBRLevel WRITE SetVBRLevel)
    Q_PROPERTY(TSetOfUseUnit Optimization READ Optimization WRITE SetOptimization)
    Q_PROPERTY(TEncodeFormat EncodeFormat READ EncodeFormat WRITE SetEncodeFormat)
    Q_PROPERTY(TEncodeMode EncodeMode READ EncodeMode WRITE SetEncodeMode)
    Q_PROPERTY(TEncodeType EncodeType READ EncodeType WRITE SetEncodeType)
    Q_PROPERTY(int EncodeResult READ EncodeResult)
    Q_PROPERTY(int BitRate READ BitRate WRITE SetBitRate)
    Q_PROPERTY(TExtFilter *ExtFilter READ ExtFilter WRITE SetExtFilter)
    Q_PROPERTY(TVBRBitrate *VBRBitrate READ VBRBitrate WRITE SetVBRBitrate)
    Q_PROPERTY(TMSSetting *MSSetting READ MSSetting WRITE SetMSSetting)

public:
    // Loads the encoder library and starts the worker. Throws EGogoTeaError
    // "Error loading GOGO.DLL" when the library cannot be loaded.
    explicit TGogoTea(QObject *owner = nullptr);
    // Ends the worker (an encode under way is cut short without OnFinish)
    // and releases the library.
    ~TGogoTea() override;

    TGogoTea(const TGogoTea &) = delete;
    TGogoTea &operator=(const TGogoTea &) = delete;

    // Gives every setting its default; run once by the construction.
    void SetDefaults();

    // File mode: prepares and starts an encode of SourceFile into
    // DestinationFile; errors of PrepareEncode go to the caller. Memory mode:
    // the caller runs PrepareEncode first. Returns at once.
    void StartEncode();
    // Asks a running encode to stop; reported later as OnFinish(true).
    void AbortEncode();

    // Readies the library for one encode with the current settings.
    void PrepareEncode();

    // Memory input. The feeder appends PCM (16-bit, 44100 Hz, stereo) after
    // PrepareEncode; AppendInput takes what fits without blocking and returns
    // how many bytes it took (0 when the buffer is full: retry later).
    // EndInput marks the last byte in.
    int64_t AppendInput(const void *data, int64_t size);
    void EndInput();

    // The two reads of the memory input, on the worker thread.
    bool ReadInputExact(void *destination, int count);
    int ReadInputPadded(void *destination, int count);

    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority value);
    uint UnitStates() const;
    QString VersionString() const;
    uint VersionCode() const;
    QString DLLPath() const { return dllPath_; }
    int AllFrames() const { return allFrames_; }
    int Frequency() const { return frequency_; }
    void SetFrequency(int value);
    QString SourceFile() const { return sourceFile_; }
    void SetSourceFile(const QString &value);
    QString DestinationFile() const { return destinationFile_; }
    void SetDestinationFile(const QString &value);
    bool IsEncoding() const { return isEncoding_; }
    int Processors() const { return processors_; }
    void SetProcessors(int value);
    TEmphasis Emphasis() const { return emphasis_; }
    void SetEmphasis(TEmphasis value);
    bool UsePsyAnalize() const { return usePsyAnalize_; }
    void SetUsePsyAnalize(bool value);
    bool UseLPF() const { return useLpf_; }
    void SetUseLPF(bool value);
    bool UseVBR() const { return useVbr_; }
    void SetUseVBR(bool value);
    int VBRLevel() const { return vbrLevel_; }
    void SetVBRLevel(int value);
    TSetOfUseUnit Optimization() const { return optimization_; }
    void SetOptimization(TSetOfUseUnit value);
    TEncodeFormat EncodeFormat() const { return encodeFormat_; }
    void SetEncodeFormat(TEncodeFormat value);
    TEncodeMode EncodeMode() const { return encodeMode_; }
    void SetEncodeMode(TEncodeMode value);
    TEncodeType EncodeType() const { return encodeType_; }
    void SetEncodeType(TEncodeType value);
    int EncodeResult() const { return encodeResult_; }
    // What caused the library's last reported failure where it knows: an
    // errno value or a GOGO_CAUSE_ value (gogo.h); 0 otherwise.
    int ErrorCause() const { return errorCause_; }
    int BitRate() const { return bitRate_; }
    void SetBitRate(int value);
    const TExtFilter *ExtFilter() const { return extFilter_; }
    TExtFilter *ExtFilter() { return extFilter_; }
    void SetExtFilter(TExtFilter *value);
    const TVBRBitrate *VBRBitrate() const { return vbrBitrate_; }
    TVBRBitrate *VBRBitrate() { return vbrBitrate_; }
    void SetVBRBitrate(TVBRBitrate *value);
    const TMSSetting *MSSetting() const { return msSetting_; }
    TMSSetting *MSSetting() { return msSetting_; }
    void SetMSSetting(TMSSetting *value);

    // What the MP3 carries besides the audio (library items 40 to 42); not
    // published properties. Passed only where they differ from the library's
    // defaults: the WAV's tags copied, ReplayGain written, no fields given.
    bool CopyTags() const { return copyTags_; }
    void SetCopyTags(bool value);
    bool ReplayGain() const { return replayGain_; }
    void SetReplayGain(bool value);
    // Sets or overrides one field of the MP3's ID3 tag (a GOGO_TAG_* number);
    // an empty text removes the field. Refused for any other number.
    void SetTagField(int field, const QString &text);

    TGogoTeaProgressEvent OnProgress;
    TGogoTeaEncodeError OnError;
    TGogoTeaFinishEncode OnFinish;

private:
    friend int32_t GogoInputCallback(void *destination, uint32_t count);

    // Setters: refused during an encode, then refused when out of range.
    void CheckNotEncoding() const;
    template <typename T>
    void Store(T &field, const T &value, bool inRange = true);
    static void RegisterMetaTypes();
    void NotifyWndProc(const GogoMessage &notice);
    void PassItems(const QByteArray &sourceName, const QByteArray &destinationName);
    void PassInputItem(const QByteArray &sourceName);
    void PassUnitItems();
    void PassVersionGatedItems();
    void PassTagItems();

    static std::atomic<TGogoTea *> ActiveEncoder;

    // Declared in construction order; destroyed in reverse, worker first.
    TExtFilter *extFilter_;
    TVBRBitrate *vbrBitrate_;
    TMSSetting *msSetting_;
    std::unique_ptr<InputRing> ring_;
    std::unique_ptr<LoadedGogoLibrary> library_;
    std::unique_ptr<NoticeNotifier> notifier_;
    std::unique_ptr<TEncodeThread> FThread;

    std::atomic<bool> FAlive{false};
    // Set by AbortEncode: an input callback waiting for bytes gives up.
    std::atomic<bool> abortRequested_{false};
    bool FPrepared = false;
    bool isEncoding_ = false;
    // Serial of the latest encode handed to the worker; notices of older
    // encodes are dropped.
    uint64_t encodeSerial_ = 0;
    // The code of an error notice, kept until the finish notice says that
    // the worker has closed the library.
    std::optional<int32_t> pendingError_;

    TThreadPriority priority_ = ThreadPriorities::tpIdle;
    QString dllPath_;
    int32_t allFrames_ = 0;
    int frequency_ = 100;
    QString sourceFile_;
    QString destinationFile_;
    int processors_ = 1;
    TEmphasis emphasis_ = _NO_EMPH;
    bool usePsyAnalize_ = false;
    bool useLpf_ = false;
    bool useVbr_ = false;
    int vbrLevel_ = 5;
    TSetOfUseUnit optimization_;
    TEncodeFormat encodeFormat_ = _FORMAT_OF_MP3;
    TEncodeMode encodeMode_ = _FILE;
    TEncodeType encodeType_ = _JOINT;
    int32_t encodeResult_ = 0;
    int32_t errorCause_ = 0;
    int32_t pendingCause_ = 0;
    int bitRate_ = 128;
    bool copyTags_ = true;
    bool replayGain_ = true;
    std::map<int, QString> tagFields_;
};
