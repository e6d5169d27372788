/*
 * Drives one encode at a time for its user. The setters store settings while nothing is encoding;
 * PrepareEncode hands them to the library, and StartEncode posts a start message to the worker
 * thread. The worker's notices come back through the notifier to NotifyWndProc, which keeps the
 * state and calls the user's handlers. isEncoding_ holds from the start until the finish notice is
 * handled, not merely until the worker stops. A serial number ties each notice to its encode, so
 * late ones are dropped.
 */
#include "GogoTea.h"

#include "ComponentMessages.h"
#include "EncodeThread.h"
#include "ErrorReport.h"
#include "FileNames.h"
#include "GogoDefs.h"
#include "InputRing.h"
#include "LibraryCall.h"
#include "NoticeNotifier.h"

#include <QMetaEnum>

#include <utility>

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
        // The destructor does not run for a constructor that throws, so the reference has to be
        // given back here.
        if (!GogoDefs::LoadGogoLibrary()) {
            GogoDefs::UnloadGogoLibrary();
            throw EGogoTeaError(ComponentMessages::LoadFailed);
        }
    }
    ~LoadedGogoLibrary() { GogoDefs::UnloadGogoLibrary(); }

    // A copy would give the same reference back twice.
    LoadedGogoLibrary(const LoadedGogoLibrary &) = delete;
    LoadedGogoLibrary &operator=(const LoadedGogoLibrary &) = delete;
};

// Points to the component constructed last; an earlier one is displaced without notice.
std::atomic<TGogoTea *> TGogoTea::ActiveEncoder{nullptr};

void TGogoTea::CheckNotEncoding() const
{
    if (isEncoding_)
        throw EGogoTeaError(ComponentMessages::Busy);
}

// Busy is tested before the range, and either throw leaves the field as it was. The range test is
// worked out by the caller and left out where every value is accepted.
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
    , extFilter_(new TExtFilter(this))
    , vbrBitrate_(new TVBRBitrate(this))
    , msSetting_(new TMSSetting(this))
    , ring_(std::make_unique<InputRing>())
{
    // The order matters: the library is loaded before the worker that calls into it exists, and
    // the notifier is made before the worker because the worker's callback holds its bare address.
    RegisterMetaTypes();
    SetDefaults();
    library_ = std::make_unique<LoadedGogoLibrary>();
    dllPath_ = GogoDefs::GogoInstallPath;
    notifier_ = std::make_unique<NoticeNotifier>([this](const GogoMessage &notice) { NotifyWndProc(notice); });
    FThread = std::make_unique<TEncodeThread>(
        [notifier = notifier_.get()](const GogoMessage &notice) { notifier->post(notice); });
    // Published last: if the library fails to load, the constructor throws and no pointer to a
    // half-built component is left behind.
    ActiveEncoder = this;
    FAlive = true;
}

TGogoTea::~TGogoTea()
{
    FAlive = false;
    if (FThread) {
        FThread->PostThreadMessage(GogoMessage{WM_GOGO_QUIT});
        FThread->Terminate();
        // Waits for the worker's threads to end. This must happen while the notifier still exists,
        // as the worker may post notices until then.
        FThread.reset();
    }
    // The input callback serves nobody once this component is gone.
    TGogoTea *self = this;
    // Cleared only if it still points here; a component made later keeps its place.
    ActiveEncoder.compare_exchange_strong(self, nullptr);
    // The notifier, with any notices still pending, the library reference and
    // the ring go with the members.
}

// Called by the constructor before the library and the worker exist, so nothing here may need
// either. Going through the setters puts the defaults under the same checks as a user's values.
void TGogoTea::SetDefaults()
{
    ring_->reset();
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
    tagFields_.clear();

    allFrames_ = 0;
    extFilter_->Enabled = false;
    extFilter_->Low = 55;
    extFilter_->High = 70;
    vbrBitrate_->Enabled = false;
    vbrBitrate_->Low = 40;
    vbrBitrate_->High = 128;
    msSetting_->Enabled = false;
    msSetting_->Threshold = 75;
    msSetting_->Power = 66;
    encodeResult_ = 0;
}

void TGogoTea::StartEncode()
{
    // In another mode the caller has to run PrepareEncode first, which also supplies the frame
    // total sent below.
    if (encodeMode_ == _FILE)
        PrepareEncode();
    encodeResult_ = 0;
    // A second start during an encode keeps the serial, because the worker ignores it and the
    // running encode's notices must still match.
    if (!isEncoding_) {
        // A new encode: its notices are told from those of the one before.
        ++encodeSerial_;
        abortRequested_ = false;
    }
    // The worker drops to idle at the end of each encode, so the chosen priority has to be applied
    // again for every start.
    SetPriority(priority_);
    isEncoding_ = true;
    FThread->PostThreadMessage(GogoMessage{WM_GOGO_START, allFrames_, frequency_, encodeSerial_});
}

void TGogoTea::AbortEncode()
{
    // isEncoding_ stays true after an abort until the finish notice arrives, so settings remain
    // locked while the worker closes the library.
    if (!isEncoding_)
        return;
    // Queued first, so that a callback released below finds it waiting.
    FThread->PostThreadMessage(GogoMessage{WM_GOGO_ABORT});
    abortRequested_ = true;
}

void TGogoTea::PrepareEncode()
{
    // Not encoding means the worker has closed the library: see the notices.
    if (isEncoding_ || FPrepared)
        throw EGogoTeaError(ComponentMessages::Busy);
    ring_->setInputEnded(false);

    encodeResult_ = GogoDefs::MPGE_initializeWork();
    if (encodeResult_ != GOGO_OK)
        throw EGogoTeaError(ComponentMessages::InitializeFailed);

    PassItems(platform::FileNames::toNative(sourceFile_), platform::FileNames::toNative(destinationFile_));

    // The items must have been passed before this call, which judges them together. The cause is
    // fetched straight after a failure, before another library call can replace it.
    encodeResult_ = CallCountingFault(GogoDefs::MPGE_detectConfigure);
    if (encodeResult_ != GOGO_OK) {
        errorCause_ = libraryErrorCause();
        FPrepared = false;
        throw EGogoTeaError(ComponentMessages::SettingsRejected);
    }
    ring_->rewind();
    // Asked for only after the settings were accepted; StartEncode sends the total to the worker,
    // which repeats it in its progress notices.
    GogoDefs::MPGE_getConfigure(GOGO_ITEM_FRAME_TOTAL, &allFrames_);
    FPrepared = true;
}

void TGogoTea::NotifyWndProc(const GogoMessage &notice)
{
    // Left over from an encode that a newer StartEncode has replaced.
    if (notice.serial != encodeSerial_)
        return;
    switch (notice.message) {
    case WM_GOGO_ERROR:
        // The worker closes the library after this notice. Raised at once, a
        // handler's next StartEncode would have to wait for that close; so the
        // error waits for the finish notice, which comes after it.
        pendingError_ = int32_t(notice.wParam);
        pendingCause_ = int32_t(notice.lParam);
        break;
    case WM_GOGO_FINISH:
        // Both marks are cleared before any handler runs, so that a handler may change settings or
        // start the next encode.
        isEncoding_ = false;
        FPrepared = false;
        // The exchange empties the pending error, so the next encode's finish cannot report it
        // again.
        if (const std::optional<int32_t> code = std::exchange(pendingError_, std::nullopt)) {
            encodeResult_ = *code;
            errorCause_ = pendingCause_;
            if (const TGogoTeaEncodeError handler = OnError)
                platform::runReported([&] { handler(this, int(*code)); });
            // The handler started the next encode: this finish was the old one's.
            if (notice.serial != encodeSerial_)
                return;
        }
        if (const TGogoTeaFinishEncode handler = OnFinish)
            platform::runReported([&] { handler(this, notice.wParam != 0); });
        break;
    case WM_GOGO_PROGRESS:
        if (const TGogoTeaProgressEvent handler = OnProgress)
            platform::runReported([&] { handler(this, int(notice.wParam), int(notice.lParam)); });
        break;
    default:
        // WM_GOGO_INPUTEND: nothing to do.
        break;
    }
}

uint TGogoTea::UnitStates() const
{
    uint32_t flags = 0;
    // A failed query gives 0, which a caller cannot tell from no flags being set.
    return GogoDefs::MPGE_getUnitStates(&flags) == GOGO_OK ? flags : 0;
}

QString TGogoTea::VersionString() const
{
    uint32_t code = 0;
    char text[VersionTextSize] = {};
    if (GogoDefs::MPGE_getVersion(&code, text) != GOGO_OK)
        return QString();
    // The length is bounded by the buffer, so the text is read correctly even if it fills the
    // buffer without a terminating zero.
    return QString::fromLocal8Bit(text, qstrnlen(text, VersionTextSize));
}

uint TGogoTea::VersionCode() const
{
    uint32_t code = 0;
    // The entry point delivers code and text together, so it needs a buffer although the text is
    // dropped here.
    char text[VersionTextSize] = {};
    return GogoDefs::MPGE_getVersion(&code, text) == GOGO_OK ? code : 0;
}

// Does not go through Store, since the priority may also change during an encode.
void TGogoTea::SetPriority(TThreadPriority value)
{
    if (!isEnumerator(value))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    priority_ = value;
    // No worker exists yet when the constructor sets the defaults; StartEncode applies the stored
    // value later.
    if (FThread)
        FThread->SetPriority(value);
}

void TGogoTea::SetFrequency(int value)
{
    // The worker reports progress whenever its frame count is a multiple of this. With 100 and a
    // file of 250 frames, the notices carry 0, 100, 200 and finally 250.
    Store(frequency_, value, value >= 1);
}
void TGogoTea::SetSourceFile(const QString &value)
{
    Store(sourceFile_, value);
}
void TGogoTea::SetDestinationFile(const QString &value)
{
    Store(destinationFile_, value);
}
void TGogoTea::SetProcessors(int value)
{
    Store(processors_, value);
}
void TGogoTea::SetEmphasis(TEmphasis value)
{
    Store(emphasis_, value, isEnumerator(value));
}
void TGogoTea::SetUsePsyAnalize(bool value)
{
    Store(usePsyAnalize_, value);
}
void TGogoTea::SetUseLPF(bool value)
{
    Store(useLpf_, value);
}
void TGogoTea::SetUseVBR(bool value)
{
    Store(useVbr_, value);
}
void TGogoTea::SetVBRLevel(int value)
{
    Store(vbrLevel_, value, value >= 0 && value <= 9);
}
void TGogoTea::SetOptimization(TSetOfUseUnit value)
{
    Store(optimization_, value);
}
void TGogoTea::SetEncodeFormat(TEncodeFormat value)
{
    Store(encodeFormat_, value, isEnumerator(value));
}
void TGogoTea::SetEncodeMode(TEncodeMode value)
{
    Store(encodeMode_, value, isEnumerator(value));
}
void TGogoTea::SetEncodeType(TEncodeType value)
{
    Store(encodeType_, value, isEnumerator(value));
}
void TGogoTea::SetCopyTags(bool value)
{
    Store(copyTags_, value);
}

void TGogoTea::SetReplayGain(bool value)
{
    Store(replayGain_, value);
}

void TGogoTea::SetTagField(int field, const QString &text)
{
    CheckNotEncoding();
    // Both ends are accepted. An empty text is stored like any other rather than removing the
    // field.
    if (field < GOGO_TAG_TITLE || field > GOGO_TAG_COMMENT)
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    tagFields_[field] = text;
}

void TGogoTea::SetBitRate(int value)
{
    Store(bitRate_, value);
}

void TGogoTea::SetExtFilter(TExtFilter *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Low) || !inPercent(value->High))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    // Only the values are taken over; the caller keeps its object, and this component goes on
    // using its own. A null pointer counts as out of range.
    extFilter_->Assign(*value);
}

void TGogoTea::SetVBRBitrate(TVBRBitrate *value)
{
    CheckNotEncoding();
    // Only negative rates are refused here; there is no upper limit as there is for the
    // percentages.
    if (!value || value->Low < 0 || value->High < 0)
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    vbrBitrate_->Assign(*value);
}

void TGogoTea::SetMSSetting(TMSSetting *value)
{
    CheckNotEncoding();
    if (!value || !inPercent(value->Threshold) || !inPercent(value->Power))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    msSetting_->Assign(*value);
}
