#include "BatchConversion.h"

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
                                 QWidget &window)
    : files_(files)
    , gogo_(gogo)
    , progress_(progress)
    , status_(status)
    , window_(window)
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
    files_.removeTop();
    status_.setText(0, QStringLiteral("Process file ") + fileNameOf(source));
    gogo_.SetDestinationFile(destinationPath(source));
    gogo_.StartEncode();
}

void BatchConversion::gogoFinish()
{
    if (files_.isEmpty()) {
        progress_.setPosition(0);
        status_.setText(0, QStringLiteral("Conversion compleate"));
        status_.setText(1, QString());
        return;
    }
    const QString source = files_.sourcePath(0);
    status_.setText(0, QStringLiteral("Process file ") + source);
    files_.removeTop();
    start(source);
}

void BatchConversion::start(const QString &source)
{
    gogo_.SetSourceFile(source);
    gogo_.SetDestinationFile(destinationPath(source));
    gogo_.StartEncode();
}

void BatchConversion::gogoProgress(int nowFrames, int AllFrames)
{
    if (AllFrames <= 0)
        return;
    // In 64 bits: nowFrames * 100 overflows 32 bits for long files.
    const int64_t percent = int64_t(nowFrames) * 100 / AllFrames;
    progress_.setPosition(int(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX)));
    status_.setText(1, QStringLiteral("Progress: %1%").arg(percent));
}

void BatchConversion::Cancel()
{
    gogo_.AbortEncode();
    progress_.setPosition(0);
    status_.setText(1, QStringLiteral(" "));
    status_.setText(0, QStringLiteral("Coversion aborted!"));
}
