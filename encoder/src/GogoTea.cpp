#include "GogoTea.h"

#include "ComponentMessages.h"
#include "EncodeThread.h"
#include "FileNames.h"
#include "GogoDefs.h"
#include "InputRing.h"
#include "LibraryCall.h"
#include "NoticeNotifier.h"

#include <QMetaEnum>

namespace {

constexpr int VersionTextSize = 512;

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

}  // namespace

// One reference to the loaded library for the component's lifetime. A failed
// load still gives its reference back, as the loader's count expects.
class LoadedGogoLibrary {
public:
    LoadedGogoLibrary()
    {
        if (!GogoDefs::LoadGogoLibrary()) {
            GogoDefs::UnloadGogoLibrary();
            throw EGogoTeaError(ComponentMessages::LoadFailed);
        }
    }
    ~LoadedGogoLibrary() { GogoDefs::UnloadGogoLibrary(); }

    LoadedGogoLibrary(const LoadedGogoLibrary &) = delete;
    LoadedGogoLibrary &operator=(const LoadedGogoLibrary &) = delete;
};

std::atomic<TGogoTea *> TGogoTea::ActiveEncoder{nullptr};

void TGogoTea::CheckNotEncoding() const
{
    if (FIsEncoding)
        throw EGogoTeaError(ComponentMessages::Busy);
}

template <typename T>
void TGogoTea::Store(T &field, const T &value, bool inRange)
{
    CheckNotEncoding();
    if (!inRange)
        throw EGogoTeaError(ComponentMessages::OutOfRange);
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
        [notifier = FNotifier.get()](const GogoMessage &notice) { notifier->post(notice); });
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
    FRing->reset();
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
    SetCopyTags(true);
    SetReplayGain(true);
    FTagFields.clear();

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
        FThread->Library().waitUntilReleased();
        ++FEncodeSerial;
        FAbortRequested = false;
    }
    SetPriority(FPriority);
    FIsEncoding = true;
    FThread->Library().acquire();
    FThread->PostThreadMessage(GogoMessage{WM_GOGO_START, FAllFrames, FFrequency, FEncodeSerial});
}

void TGogoTea::AbortEncode()
{
    if (!FIsEncoding)
        return;
    // Queued first, so that a callback released below finds it waiting.
    FThread->PostThreadMessage(GogoMessage{WM_GOGO_ABORT});
    FAbortRequested = true;
}

void TGogoTea::PrepareEncode()
{
    if (FIsEncoding || FPrepared)
        throw EGogoTeaError(ComponentMessages::Busy);
    // After an error notice the worker may still be closing the library.
    FThread->Library().waitUntilReleased();
    FRing->setInputEnded(false);

    FEncodeResult = GogoDefs::MPGE_initializeWork();
    if (FEncodeResult != GOGO_OK)
        throw EGogoTeaError(ComponentMessages::InitializeFailed);

    PassItems(platform::FileNames::toNative(FSourceFile), platform::FileNames::toNative(FDestinationFile));

    FEncodeResult = CallCountingFault(GogoDefs::MPGE_detectConfigure);
    if (FEncodeResult != GOGO_OK) {
        FPrepared = false;
        throw EGogoTeaError(ComponentMessages::SettingsRejected);
    }
    FRing->rewind();
    GogoDefs::MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &FAllFrames);
    FPrepared = true;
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
        throw EGogoTeaError(ComponentMessages::OutOfRange);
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
void TGogoTea::SetCopyTags(bool value)
{
    Store(FCopyTags, value);
}

void TGogoTea::SetReplayGain(bool value)
{
    Store(FReplayGain, value);
}

void TGogoTea::SetTagField(int field, const QString &text)
{
    CheckNotEncoding();
    if (field < GOGO_TAG_TITLE || field > GOGO_TAG_COMMENT)
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    FTagFields[field] = text;
}

void TGogoTea::SetBitRate(int value)
{
    Store(FBitRate, value);
}

void TGogoTea::SetExtFilter(TExtFilter *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Low) || !inPercent(value->High))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    FExtFilter->Assign(*value);
}

void TGogoTea::SetVBRBitrate(TVBRBitrate *value)
{
    CheckNotEncoding();
    if (!value || value->Low < 0 || value->High < 0)
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    FVBRBitrate->Assign(*value);
}

void TGogoTea::SetMSSetting(TMSSetting *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Threshold) || !inPercent(value->Power))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    FMSSetting->Assign(*value);
}
