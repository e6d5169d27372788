/*
 * Works through the file list as a queue, encoding one WAV to MP3 at a time. Convert resets the
 * counters, freezes the output settings and takes the first row; from then on each gogoFinish
 * report starts the next. Rows that are skipped or fail before their encode never reach the
 * encoder, so the code that finds this out has to count them and move on itself. When the list is
 * empty, finishBatch lets the desktop sleep again and tells the user what failed or was skipped. A
 * file the encoder refuses ends the batch early and leaves the remaining rows in the list.
 */
#include "BatchConversion.h"

#include "CappedList.h"
#include "DesktopSession.h"
#include "EncoderErrors.h"
#include "ErrorReport.h"
#include "FileList.h"
#include "GogoTea.h"
#include "MessageBoxes.h"
#include "OutputPlace.h"
#include "StatusPanels.h"

#include "FileNames.h"
#include "OutputFolders.h"
#include "OutputPolicy.h"

#include <FlatProgressBar.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unistd.h>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

namespace {

QString fileNameOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString folderOf(const QString &path)
{
    // Keeps the trailing slash: "/a/b.wav" gives "/a/", and a bare name gives an empty string.
    return path.left(path.lastIndexOf(u'/') + 1);
}

std::string native(const QString &path)
{
    return toNative(path).toStdString();
}

QString fromNativeText(const std::string &path)
{
    return fromNative(QByteArray::fromStdString(path));
}

naming::IfExists policyOf(OutputSettings::IfExists ifExists)
{
    switch (ifExists) {
    case OutputSettings::Skip: return naming::IfExists::Skip;
    case OutputSettings::KeepBoth: return naming::IfExists::KeepBoth;
    // Leaves the switch for the return below, which also catches a number outside the enumeration.
    case OutputSettings::Replace: break;
    }
    return naming::IfExists::Replace;
}

// The MP3 goes beside its WAV under the WAV's name, as it always has.
bool besideUnderItsName(const OutputSettings &output)
{
    return !output.toFolder && output.pattern == OutputSettings().pattern;
}

// Why the MP3 cannot go into `folder`, or empty: made when missing, and written to.
QString folderRefusal(const QString &folder)
{
    const std::string path = native(folder);
    // Creating a file in a folder takes both write and search permission, hence W_OK with X_OK.
    // errno is read straight after access, before another call can change it.
    int error = naming::makeFolders(path);
    if (error == 0 && ::access(path.c_str(), W_OK | X_OK) != 0)
        error = errno;
    return error == 0 ? QString()
                      : QStringLiteral("cannot write into the folder %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

// inForce_ and destinations_ are filled here so that they are never null; Convert gives both their
// real contents for each batch.
BatchConversion::BatchConversion(FileList &files, TGogoTea &gogo, FlatProgressBar &progress, StatusPanels &status,
                                 QWidget &window, platform::DesktopSession &desktop, const OutputSettings &output)
    : files_(files)
    , gogo_(gogo)
    , progress_(progress)
    , status_(status)
    , window_(window)
    , desktop_(desktop)
    , output_(output)
    , inForce_(std::make_unique<OutputSettings>(output))
    , destinations_(std::make_unique<naming::BatchDestinations>(naming::IfExists::Replace))
{}

// Defined here because the header only forward-declares the types that the two unique_ptr members
// delete.
BatchConversion::~BatchConversion() = default;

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
    // Counted before takeTop, so the first row is part of the total.
    total_ = files_.count();
    ended_ = 0;
    converted_ = 0;
    failures_.clear();
    skipped_.clear();
    // A choice made while the batch runs counts from the next batch on.
    *inForce_ = output_;
    // A new object for each batch, so that MP3s claimed by an earlier batch do not count as
    // clashes in this one.
    destinations_ = std::make_unique<naming::BatchDestinations>(policyOf(inForce_->ifExists));
    // Paired with releaseDesktop, which runs in finishBatch or when start meets a refusal.
    desktop_.inhibitSleep(QStringLiteral("Converting WAV files to MP3"));
    const Row row = takeTop();
    status_.setText(0, QStringLiteral("Process file ") + fileNameOf(source));
    if (!start(row))
        startNext();
}

BatchConversion::Row BatchConversion::takeTop()
{
    // Both values are copied before removeTop, after which index 0 is the next row.
    Row row{files_.sourcePath(0), files_.subfolder(0)};
    files_.removeTop();
    return row;
}

void BatchConversion::gogoError(int ErrorCode)
{
    // Only notes the reason, under the source that start put in current_. The file is counted in
    // ended_ by the finish report, so counting it here too would push the desktop progress too
    // far.
    failures_.push_back({current_, encoderErrorText(ErrorCode, gogo_.ErrorCause())});
}

void BatchConversion::gogoFinish(bool IsAborted)
{
    ++ended_;
    // A failed file ends aborted too; a stopped one is neither converted nor failed.
    if (!IsAborted)
        ++converted_;
    startNext();
}

void BatchConversion::startNext()
{
    // A loop, not a call per row: a long run of skipped files stays flat.
    while (!files_.isEmpty()) {
        // Read before takeTop removes the row. A true result from start also covers a refusal, and
        // returning then is what stops the batch with rows still listed.
        status_.setText(0, QStringLiteral("Process file ") + files_.sourcePath(0));
        if (start(takeTop()))
            return;
    }
    progress_.setPosition(0);
    status_.setText(0, QStringLiteral("Conversion compleate"));
    status_.setText(1, QString());
    finishBatch();
}

void BatchConversion::finishBatch()
{
    // Comes before the box of failures, so the hold on sleep does not depend on when the user
    // closes it.
    releaseDesktop();
    if (!window_.isActiveWindow()) {
        // A stopped file is in neither number: of five files with one failed and one stopped, the
        // text says "3 converted, 1 failed".
        QString text = QStringLiteral("%1 converted, %2 failed").arg(converted_).arg(failures_.size());
        if (!skipped_.empty())
            text += QStringLiteral(", %1 skipped").arg(skipped_.size());
        if (!outputFolder().isEmpty())
            text += QStringLiteral("\nThe MP3 files are in %1").arg(outputFolder());
        desktop_.notify(QStringLiteral("Conversion compleate"), text);
    }
    reportFailures();
}

QString BatchConversion::outputFolder() const
{
    // Reads inForce_ and not output_, so a folder chosen during the batch is not named as the
    // place of MP3s that went elsewhere.
    return inForce_->toFolder ? inForce_->folder : QString();
}

void BatchConversion::releaseDesktop()
{
    desktop_.releaseSleep();
    desktop_.hideProgress();
}

void BatchConversion::reportFailures() const
{
    if (failures_.empty() && skipped_.empty())
        return;
    QList<CappedList::Section> sections;
    if (!outputFolder().isEmpty())
        sections.push_back({QStringLiteral("The MP3 files are in %1").arg(outputFolder()), {}, {}});
    const auto add = [&](const QString &heading, const std::vector<Failure> &list) {
        if (list.empty())
            return;
        CappedList::Section section{heading, {}, {}};
        for (const Failure &failure : list) {
            const QString line = QStringLiteral("%1: %2");
            // The two-argument arg replaces both places in one pass, so a file name that contains
            // "%2" is not filled in with the reason.
            section.shown << line.arg(CappedList::elideMiddle(failure.source), failure.reason);
            section.whole << line.arg(failure.source, failure.reason);
        }
        sections.push_back(section);
    };
    add(QStringLiteral("These files were not converted:\n"), failures_);
    add(QStringLiteral("These files were skipped, as their MP3 exists:\n"), skipped_);
    CappedList::show(&window_, sections, QStringLiteral("Error!"), platform::MessageIcon::None);
}

bool BatchConversion::start(const Row &row)
{
    // Set before anything can fail, as gogoError lists the failure under this name.
    current_ = row.source;
    const std::optional<QString> destination = destinationOf(row);
    if (!destination) {
        // No finish report comes for a file that was never started, so it is counted here to keep
        // the desktop progress right.
        ++ended_;
        return false;
    }
    try {
        gogo_.SetSourceFile(row.source);
        gogo_.SetDestinationFile(*destination);
        gogo_.StartEncode();
    } catch (...) {
        // A refused file ends the batch: its refusal first, then what failed before it.
        platform::ErrorReport::show(refusalText());
        releaseDesktop();
        reportFailures();
    }
    // Also true after a refusal: false would make the caller go on to the next row although the
    // batch has already been wound up.
    return true;
}

std::optional<QString> BatchConversion::destinationOf(const Row &row)
{
    const std::string source = native(row.source);
    const naming::Claim claim = destinations_->claim(source, native(plannedMp3(*inForce_, row.source, row.subfolder)));
    // From here on the claim's path counts, not the planned one that was handed in.
    const QString path = fromNativeText(claim.path);
    if (claim.kind == naming::Claim::Skip) {
        skipped_.push_back({row.source, path});
        return std::nullopt;
    }
    // The same file listed twice is converted twice to its MP3; beside the
    // WAVs under their names, a.wav and a.WAV give one a.mp3, as they always have.
    if (claim.kind == naming::Claim::Clash && claim.earlierSource != source && !besideUnderItsName(*inForce_)) {
        // For example, if /a/x.wav and /b/x.wav both come to /out/x.mp3, the second is listed as
        // failed, naming the first, and the first one's MP3 is kept.
        failures_.push_back(
            {row.source,
             QStringLiteral("%1 would replace the MP3 made from %2").arg(path, fromNativeText(claim.earlierSource))});
        return std::nullopt;
    }
    // Both sides keep their trailing slash, so they compare equal when the MP3 goes beside its
    // WAV; no folder is then made or checked.
    if (folderOf(path) != folderOf(row.source)) {
        if (const QString refusal = folderRefusal(folderOf(path)); !refusal.isEmpty()) {
            failures_.push_back({row.source, refusal});
            return std::nullopt;
        }
    }
    return path;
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
    // Guards both divisions below against a total of zero.
    if (AllFrames <= 0)
        return;
    // In 64 bits: nowFrames * 100 overflows 32 bits for long files.
    const int64_t percent = int64_t(nowFrames) * 100 / AllFrames;
    // For 30,000,000 of 60,000,000 frames the product is 3,000,000,000, beyond a 32-bit int, and
    // the result 50. The clamp keeps the cast to int in range should nowFrames far exceed
    // AllFrames.
    progress_.setPosition(int(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX)));
    status_.setText(1, QStringLiteral("Progress: %1%").arg(percent));
    // Progress of the whole batch: with one of four files ended and the second half done, (1 +
    // 0.5) / 4 gives 0.375. total_ is 0 until the first batch starts.
    if (total_ > 0)
        desktop_.showProgress((ended_ + double(nowFrames) / AllFrames) / total_);
}

void BatchConversion::Cancel()
{
    // Stops only the file under way. The list and the counters are left alone, and the aborted
    // finish report moves the batch on to the next row.
    gogo_.AbortEncode();
    progress_.setPosition(0);
    status_.setText(1, QStringLiteral(" "));
    status_.setText(0, QStringLiteral("Coversion aborted!"));
}
