#include "BatchConversion.h"

#include "CappedList.h"
#include "DesktopSession.h"
#include "EncoderErrors.h"
#include "ErrorReport.h"
#include "FileList.h"
#include "GogoTea.h"
#include "MessageBoxes.h"
#include "StatusPanels.h"

#include <FlatProgressBar.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

BatchConversion::BatchConversion(FileList &files, TGogoTea &gogo, FlatProgressBar &progress, StatusPanels &status,
                                 QWidget &window, platform::DesktopSession &desktop)
    : files_(files)
    , gogo_(gogo)
    , progress_(progress)
    , status_(status)
    , window_(window)
    , desktop_(desktop)
{}

QString BatchConversion::destinationPath(const QString &source)
{
    const qsizetype nameStart = source.lastIndexOf(u'/') + 1;
    const qsizetype dot = source.lastIndexOf(u'.');
    return (dot >= nameStart ? source.left(dot) : source) + QStringLiteral(".mp3");
}

void BatchConversion::Convert()
{
    if (files_.isEmpty()) {
        platform::MessageBoxes::current().show(&window_, QStringLiteral("No wav files selected"),
                                               QStringLiteral("Error!"), platform::MessageIcon::None,
                                               platform::MessageButtons::Ok);
        return;
    }
    const QString source = files_.sourcePath(0);
    // Set before the row goes: while a file is being encoded the component
    // refuses it with its busy error and the list stays as it was.
    gogo_.SetSourceFile(source);
    total_ = files_.count();
    ended_ = 0;
    converted_ = 0;
    failures_.clear();
    desktop_.inhibitSleep(QStringLiteral("Converting WAV files to MP3"));
    files_.removeTop();
    status_.setText(0, QStringLiteral("Process file ") + fileNameOf(source));
    start(source);
}

void BatchConversion::gogoError(int ErrorCode)
{
    failures_.push_back({current_, encoderErrorText(ErrorCode, gogo_.ErrorCause())});
}

void BatchConversion::gogoFinish(bool IsAborted)
{
    ++ended_;
    // A failed file ends aborted too; a stopped one is neither converted nor failed.
    if (!IsAborted)
        ++converted_;
    if (files_.isEmpty()) {
        progress_.setPosition(0);
        status_.setText(0, QStringLiteral("Conversion compleate"));
        status_.setText(1, QString());
        finishBatch();
        return;
    }
    const QString source = files_.sourcePath(0);
    status_.setText(0, QStringLiteral("Process file ") + source);
    files_.removeTop();
    start(source);
}

void BatchConversion::finishBatch()
{
    releaseDesktop();
    if (!window_.isActiveWindow())
        desktop_.notify(QStringLiteral("Conversion compleate"),
                        QStringLiteral("%1 converted, %2 failed").arg(converted_).arg(failures_.size()));
    reportFailures();
}

void BatchConversion::releaseDesktop()
{
    desktop_.releaseSleep();
    desktop_.hideProgress();
}

void BatchConversion::reportFailures() const
{
    if (failures_.empty())
        return;
    QStringList shown;
    QStringList whole;
    for (const Failure &failure : failures_) {
        const QString line = QStringLiteral("%1: %2");
        shown << line.arg(CappedList::elideMiddle(failure.source), failure.reason);
        whole << line.arg(failure.source, failure.reason);
    }
    CappedList::show(&window_, QStringLiteral("These files were not converted:\n"), shown, whole,
                     QStringLiteral("Error!"), platform::MessageIcon::None);
}

void BatchConversion::start(const QString &source)
{
    current_ = source;
    try {
        gogo_.SetSourceFile(source);
        gogo_.SetDestinationFile(destinationPath(source));
        gogo_.StartEncode();
    } catch (...) {
        // A refused file ends the batch: its refusal first, then what failed before it.
        platform::ErrorReport::show(refusalText());
        releaseDesktop();
        reportFailures();
    }
}

QString BatchConversion::refusalText() const
{
    const QString message = platform::ErrorReport::currentExceptionMessage();
    // Refused by the library: what it knows of the cause goes beneath the message.
    const int code = gogo_.EncodeResult();
    return code == 0 ? message : message + u'\n' + encoderErrorText(code, gogo_.ErrorCause());
}

void BatchConversion::gogoProgress(int nowFrames, int AllFrames)
{
    if (AllFrames <= 0)
        return;
    // In 64 bits: nowFrames * 100 overflows 32 bits for long files.
    const int64_t percent = int64_t(nowFrames) * 100 / AllFrames;
    progress_.setPosition(int(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX)));
    status_.setText(1, QStringLiteral("Progress: %1%").arg(percent));
    if (total_ > 0)
        desktop_.showProgress((ended_ + double(nowFrames) / AllFrames) / total_);
}

void BatchConversion::Cancel()
{
    gogo_.AbortEncode();
    progress_.setPosition(0);
    status_.setText(1, QStringLiteral(" "));
    status_.setText(0, QStringLiteral("Coversion aborted!"));
}
