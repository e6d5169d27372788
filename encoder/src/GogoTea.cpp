#include "GogoTea.h"

#include "EncodeThread.h"
#include "GogoDefs.h"
#include "InputRing.h"
#include "LibraryCall.h"
#include "NoticeNotifier.h"

#include <QFile>
#include <QMetaEnum>
#include <QMetaType>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

const char *const BusyMessage = "エンコード中に設定は変更できません.";
const char *const OutOfRangeMessage = "値が範囲外です.";
const char *const SettingsRejectedMessage = "設定に誤りがあります.";
const char *const InitializeFailedMessage = "FPU error";
const char *const LoadFailedMessage = "Error loading GOGO.DLL";

constexpr int VersionTextSize = 512;

// The processor units the library reports, with their flag in UnitStates.
struct ReportedUnit {
    TGogoTea::TUseUnit unit;
    uint32_t flag;
};
constexpr ReportedUnit ReportedUnits[] = {
    {TGogoTea::_USE_MMX, GOGO_UNIT_MMX},
    {TGogoTea::_USE_3DNOW, GOGO_UNIT_3DNOW},
    {TGogoTea::_USE_KNI, GOGO_UNIT_KNI},
    {TGogoTea::_USE_EX_3DNOW, GOGO_UNIT_EX_3DNOW},
};

// Library emphasis codes: CCITT J.17 is 3, not 2.
constexpr uint32_t EmphasisCodes[] = {0, 1, 3};

bool inPercent(int value)
{
    return value >= 0 && value <= 100;
}

// Through the meta-object system an enumerated property takes any int; one
// that names no enumerator would index past the tables that translate it.
template <typename E>
bool isEnumerator(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value)) != nullptr;
}

void setItem(uint32_t item, uint32_t value1, uintptr_t value2 = 0)
{
    GogoDefs::MPGE_setConfigure(item, value1, value2);
}

uintptr_t addressOf(const QByteArray &zeroTerminated)
{
    return reinterpret_cast<uintptr_t>(zeroTerminated.constData());
}

}  // namespace

// One reference to the loaded library for the component's lifetime. A failed
// load still gives its reference back, as the loader's count expects.
class LoadedGogoLibrary {
public:
    LoadedGogoLibrary()
    {
        if (!GogoDefs::LoadGogoLibrary()) {
            GogoDefs::UnloadGogoLibrary();
            throw EGogoTeaError(LoadFailedMessage);
        }
    }
    ~LoadedGogoLibrary() { GogoDefs::UnloadGogoLibrary(); }

    LoadedGogoLibrary(const LoadedGogoLibrary &) = delete;
    LoadedGogoLibrary &operator=(const LoadedGogoLibrary &) = delete;
};

std::atomic<TGogoTea *> TGogoTea::ActiveEncoder{nullptr};

QString TGogoTea::TSetOfUseUnit::ToString() const
{
    const QMetaEnum units = QMetaEnum::fromType<TUseUnit>();
    QStringList names;
    for (int unit = _USE_MMX; unit <= _USE_SPC2; ++unit) {
        if (Contains(TUseUnit(unit)))
            names << QString::fromLatin1(units.valueToKey(unit));
    }
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

TGogoTea::TSetOfUseUnit TGogoTea::TSetOfUseUnit::FromString(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        throw EGogoTeaError(OutOfRangeMessage);
    const QMetaEnum units = QMetaEnum::fromType<TUseUnit>();
    TSetOfUseUnit set;
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    for (const QString &name : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        const int unit = units.keyToValue(name.trimmed().toLatin1().constData(), &known);
        if (!known)
            throw EGogoTeaError(OutOfRangeMessage);
        set.Include(TUseUnit(unit));
    }
    return set;
}

void TGogoTea::RegisterMetaTypes()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        QMetaType::registerConverter<TSetOfUseUnit, int>([](const TSetOfUseUnit &set) { return int(set.ToByte()); });
        QMetaType::registerConverter<int, TSetOfUseUnit>(
            [](int bits) { return TSetOfUseUnit::FromByte(uint8_t(bits)); });
        QMetaType::registerConverter<TSetOfUseUnit, QString>(&TSetOfUseUnit::ToString);
        QMetaType::registerConverter<QString, TSetOfUseUnit>(&TSetOfUseUnit::FromString);
    });
}

void TGogoTea::CheckNotEncoding() const
{
    if (FIsEncoding)
        throw EGogoTeaError(BusyMessage);
}

template <typename T>
void TGogoTea::Store(T &field, const T &value, bool inRange)
{
    CheckNotEncoding();
    if (!inRange)
        throw EGogoTeaError(OutOfRangeMessage);
    field = value;
}

TGogoTea::TGogoTea(QObject *owner)
    : QObject(owner)
    , FExtFilter(new TExtFilter(this))
    , FVBRBitrate(new TVBRBitrate(this))
    , FMSSetting(new TMSSetting(this))
    , FRing(std::make_unique<InputRing>())
{
    RegisterMetaTypes();
    SetDefaults();
    FLibrary = std::make_unique<LoadedGogoLibrary>();
    FDLLPath = GogoDefs::GogoInstallPath;
    FNotifier = std::make_unique<NoticeNotifier>([this](const GogoMessage &notice) { NotifyWndProc(notice); });
    FThread = std::make_unique<TEncodeThread>(
        [notifier = FNotifier.get()](const GogoMessage &notice) { notifier->Post(notice); });
    ActiveEncoder = this;
    FAlive = true;
}

TGogoTea::~TGogoTea()
{
    FAlive = false;
    if (FThread) {
        FThread->PostThreadMessage(GogoMessage{WM_GOGO_QUIT});
        FThread->Terminate();
        FThread.reset();
    }
    // The input callback serves nobody once this component is gone.
    TGogoTea *self = this;
    ActiveEncoder.compare_exchange_strong(self, nullptr);
    // The notifier, with any notices still pending, the library reference and
    // the ring go with the members.
}

void TGogoTea::SetDefaults()
{
    FRing->Reset();
    SetBitRate(128);
    SetEncodeType(_JOINT);
    SetOptimization({_USE_MMX, _USE_3DNOW, _USE_KNI, _USE_EX_3DNOW});
    SetEmphasis(_NO_EMPH);
    SetProcessors(1);
    SetUsePsyAnalize(false);
    SetUseLPF(false);
    SetUseVBR(false);
    SetVBRLevel(5);
    SetDestinationFile(QString());
    SetSourceFile(QString());
    SetPriority(ThreadPriorities::tpIdle);
    SetFrequency(100);
    SetEncodeMode(_FILE);
    SetEncodeFormat(_FORMAT_OF_MP3);

    FAllFrames = 0;
    FExtFilter->Enabled = false;
    FExtFilter->Low = 55;
    FExtFilter->High = 70;
    FVBRBitrate->Enabled = false;
    FVBRBitrate->Low = 40;
    FVBRBitrate->High = 128;
    FMSSetting->Enabled = false;
    FMSSetting->Threshold = 75;
    FMSSetting->Power = 66;
    FEncodeResult = 0;
}

void TGogoTea::StartEncode()
{
    if (FEncodeMode == _FILE)
        PrepareEncode();
    FEncodeResult = 0;
    if (!FIsEncoding) {
        // A new encode: its notices are told from those of the one before.
        FThread->Library().WaitUntilReleased();
        ++FEncodeSerial;
    }
    SetPriority(FPriority);
    FIsEncoding = true;
    FThread->Library().Acquire();
    FThread->PostThreadMessage(GogoMessage{WM_GOGO_START, FAllFrames, FFrequency, FEncodeSerial});
}

void TGogoTea::AbortEncode()
{
    if (FIsEncoding)
        FThread->PostThreadMessage(GogoMessage{WM_GOGO_ABORT});
}

void TGogoTea::PrepareEncode()
{
    if (FIsEncoding || FPrepared)
        throw EGogoTeaError(BusyMessage);
    // After an error notice the worker may still be closing the library.
    FThread->Library().WaitUntilReleased();
    FRing->SetInputEnded(false);

    FEncodeResult = GogoDefs::MPGE_initializeWork();
    if (FEncodeResult != GOGO_OK)
        throw EGogoTeaError(InitializeFailedMessage);

    const QByteArray sourceName = QFile::encodeName(FSourceFile);
    const QByteArray destinationName = QFile::encodeName(FDestinationFile);
    PassInputItem(sourceName);
    setItem(GOGO_ITEM_OUTPUT, 0, addressOf(destinationName));
    setItem(GOGO_ITEM_PSYCHO, FUsePsyAnalize ? 1 : 0);
    setItem(GOGO_ITEM_BITRATE, uint32_t(FBitRate));
    setItem(GOGO_ITEM_LOWPASS, FUseLPF ? 1 : 0);
    if (FUseVBR)
        setItem(GOGO_ITEM_VBR, uint32_t(FVBRLevel));
    PassUnitItems();
    setItem(GOGO_ITEM_EMPHASIS, EmphasisCodes[FEmphasis]);
    setItem(GOGO_ITEM_CHANNEL_MODE, uint32_t(FEncodeType));
    setItem(GOGO_ITEM_PROCESSORS, uint32_t(FProcessors));
    PassVersionGatedItems();

    FEncodeResult = CallCountingFault(GogoDefs::MPGE_detectConfigure);
    if (FEncodeResult != GOGO_OK) {
        FPrepared = false;
        throw EGogoTeaError(SettingsRejectedMessage);
    }
    FRing->Rewind();
    GogoDefs::MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &FAllFrames);
    FPrepared = true;
}

void TGogoTea::PassInputItem(const QByteArray &sourceName)
{
    if (FEncodeMode == _FILE) {
        setItem(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, addressOf(sourceName));
        return;
    }
    // Open-ended 16-bit stereo PCM at 44100 Hz; needed only during the call.
    GogoMemoryInput input{&GogoInputCallback, -1, 16, 44100, 2};
    setItem(GOGO_ITEM_INPUT, GOGO_INPUT_MEMORY, reinterpret_cast<uintptr_t>(&input));
}

void TGogoTea::PassUnitItems()
{
    TSetOfUseUnit units = FOptimization;
    for (const ReportedUnit &reported : ReportedUnits) {
        if ((UnitStates() & reported.flag) == 0)
            units.Exclude(reported.unit);
    }
    for (int unit = _USE_MMX; unit <= _USE_SPC2; ++unit)
        setItem(GOGO_ITEM_UNIT_FIRST + uint32_t(unit), units.Contains(TUseUnit(unit)) ? 1 : 0);
}

void TGogoTea::PassVersionGatedItems()
{
    // Each test reads the version afresh; the low byte is compared on its own.
    const auto versionAtLeast = [this](uint32_t minor) {
        return (VersionCode() & 0xFF00) >= 0x0200 && (VersionCode() & 0x00FF) >= minor;
    };
    if (versionAtLeast(0x30)) {
        if (FExtFilter->Enabled)
            setItem(GOGO_ITEM_EXT_FILTER, uint32_t(FExtFilter->Low), uint32_t(FExtFilter->High));
        if (FVBRBitrate->Enabled && FUseVBR)
            setItem(GOGO_ITEM_VBR_RANGE, uint32_t(FVBRBitrate->Low), uint32_t(FVBRBitrate->High));
        if (FMSSetting->Enabled)
            setItem(GOGO_ITEM_MS_PARAM, uint32_t(FMSSetting->Threshold), uint32_t(FMSSetting->Power));
    }
    if (versionAtLeast(0x26))
        setItem(GOGO_ITEM_OUTPUT_FORMAT, uint32_t(FEncodeFormat));
}

int64_t TGogoTea::AppendInput(const void *data, int64_t size)
{
    return FRing->Append(static_cast<const uint8_t *>(data), size);
}

void TGogoTea::EndInput()
{
    FRing->SetInputEnded(true);
}

bool TGogoTea::ReadInputExact(void *destination, int count)
{
    if (FEncodeMode != _MEMORY)
        return true;
    return FRing->ReadExact(static_cast<uint8_t *>(destination), count);
}

int TGogoTea::ReadInputPadded(void *destination, int count)
{
    if (FEncodeMode != _MEMORY)
        return 0;
    return FRing->ReadPadded(static_cast<uint8_t *>(destination), count);
}

extern "C" int32_t GogoInputCallback(void *destination, uint32_t count)
{
    TGogoTea *encoder = TGogoTea::ActiveEncoder.load();
    if (!encoder)
        return 0;
    const auto wanted = static_cast<int>(count);
    while (encoder->FAlive) {
        if (encoder->ReadInputExact(destination, wanted))
            return 0;
        if (encoder->FRing->InputEnded())
            return encoder->ReadInputPadded(destination, wanted) > 0 ? 0 : 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The component is being destroyed; the destination is left as it was.
    return 0;
}

void TGogoTea::NotifyWndProc(const GogoMessage &notice)
{
    // Left over from an encode that a newer StartEncode has replaced.
    if (notice.serial != FEncodeSerial)
        return;
    switch (notice.message) {
    case WM_GOGO_ERROR:
        FIsEncoding = false;
        FPrepared = false;
        FEncodeResult = int32_t(notice.wParam);
        if (const TGogoTeaEncodeError handler = OnError)
            handler(this, int(notice.wParam));
        break;
    case WM_GOGO_FINISH:
        FIsEncoding = false;
        FPrepared = false;
        if (const TGogoTeaFinishEncode handler = OnFinish)
            handler(this, notice.wParam != 0);
        break;
    case WM_GOGO_PROGRESS:
        if (const TGogoTeaProgressEvent handler = OnProgress)
            handler(this, int(notice.wParam), int(notice.lParam));
        break;
    default:
        // WM_GOGO_INPUTEND: nothing to do.
        break;
    }
}

uint TGogoTea::UnitStates() const
{
    uint32_t flags = 0;
    return GogoDefs::MPGE_getUnitStates(&flags) == GOGO_OK ? flags : 0;
}

QString TGogoTea::VersionString() const
{
    uint32_t code = 0;
    char text[VersionTextSize] = {};
    if (GogoDefs::MPGE_getVersion(&code, text) != GOGO_OK)
        return QString();
    return QString::fromLocal8Bit(text, qstrnlen(text, VersionTextSize));
}

uint TGogoTea::VersionCode() const
{
    uint32_t code = 0;
    char text[VersionTextSize] = {};
    return GogoDefs::MPGE_getVersion(&code, text) == GOGO_OK ? code : 0;
}

void TGogoTea::SetPriority(TThreadPriority value)
{
    if (!isEnumerator(value))
        throw EGogoTeaError(OutOfRangeMessage);
    FPriority = value;
    if (FThread)
        FThread->SetPriority(value);
}

void TGogoTea::SetFrequency(int value)
{
    Store(FFrequency, value, value >= 1);
}
void TGogoTea::SetSourceFile(const QString &value)
{
    Store(FSourceFile, value);
}
void TGogoTea::SetDestinationFile(const QString &value)
{
    Store(FDestinationFile, value);
}
void TGogoTea::SetProcessors(int value)
{
    Store(FProcessors, value);
}
void TGogoTea::SetEmphasis(TEmphasis value)
{
    Store(FEmphasis, value, isEnumerator(value));
}
void TGogoTea::SetUsePsyAnalize(bool value)
{
    Store(FUsePsyAnalize, value);
}
void TGogoTea::SetUseLPF(bool value)
{
    Store(FUseLPF, value);
}
void TGogoTea::SetUseVBR(bool value)
{
    Store(FUseVBR, value);
}
void TGogoTea::SetVBRLevel(int value)
{
    Store(FVBRLevel, value, value >= 0 && value <= 9);
}
void TGogoTea::SetOptimization(TSetOfUseUnit value)
{
    Store(FOptimization, value);
}
void TGogoTea::SetEncodeFormat(TEncodeFormat value)
{
    Store(FEncodeFormat, value, isEnumerator(value));
}
void TGogoTea::SetEncodeMode(TEncodeMode value)
{
    Store(FEncodeMode, value, isEnumerator(value));
}
void TGogoTea::SetEncodeType(TEncodeType value)
{
    Store(FEncodeType, value, isEnumerator(value));
}
void TGogoTea::SetBitRate(int value)
{
    Store(FBitRate, value);
}

void TGogoTea::SetExtFilter(TExtFilter *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Low) || !inPercent(value->High))
        throw EGogoTeaError(OutOfRangeMessage);
    FExtFilter->Assign(*value);
}

void TGogoTea::SetVBRBitrate(TVBRBitrate *value)
{
    CheckNotEncoding();
    if (!value || value->Low < 0 || value->High < 0)
        throw EGogoTeaError(OutOfRangeMessage);
    FVBRBitrate->Assign(*value);
}

void TGogoTea::SetMSSetting(TMSSetting *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Threshold) || !inPercent(value->Power))
        throw EGogoTeaError(OutOfRangeMessage);
    FMSSetting->Assign(*value);
}
