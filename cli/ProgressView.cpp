/*
 * Turns file events into text for people. show() sends a start or progress event to the bar and an
 * outcome to line(), which first clears an open bar so that the two do not share a row. The bar's
 * state is its name, the percent last drawn and whether it is open; started() sets the name and
 * resets the percent, so it has to come before progress().
 */
#include "ProgressView.h"

#include "ShownText.h"

#include <algorithm>

namespace {
constexpr int barWidth = 30;

// File names are shown with the bytes they have on disk, control characters escaped.
QByteArray local(const QString &text)
{
    return shownText(text);
}

QByteArray shownName(const QString &source)
{
    return local(source == QLatin1String("-") ? QStringLiteral("(standard input)") : source);
}
}  // namespace

ProgressView::ProgressView(std::FILE *out, std::FILE *err, bool terminal, bool quiet)
    : out_(out)
    , err_(err)
    , terminal_(terminal)
    , quiet_(quiet)
{}

void ProgressView::show(const FileEvent &event)
{
    if (quiet_ && event.state != FileEvent::State::Failed)
        return;
    const QByteArray name = shownName(event.file);
    switch (event.state) {
    case FileEvent::State::Started:
        if (event.wrappedSize)
            line(err_, "wavforge-cli: " + name
                           + ": the data size in the header has wrapped past 4 GiB; reading the samples to the end "
                             "of the file");
        started(name);
        break;
    case FileEvent::State::Progress: progress(event.framesDone, event.framesTotal); break;
    case FileEvent::State::Converted: line(out_, name + " -> " + local(event.output)); break;
    case FileEvent::State::Skipped:
        line(out_, name + ": skipped, " + local(event.output) + (event.kept ? " exists" : " is up to date"));
        break;
    case FileEvent::State::Failed: line(err_, "wavforge-cli: " + name + ": " + local(event.error)); break;
    case FileEvent::State::Stopped: line(err_, "wavforge-cli: " + name + ": stopped, nothing written"); break;
    }
}

void ProgressView::started(const QByteArray &name)
{
    // The bar shows only the part after the last slash; with no slash lastIndexOf gives -1 and the
    // whole name is kept.
    current_ = name.mid(name.lastIndexOf('/') + 1);
    // No real percent is -1, so drawBar(0) draws the empty bar of a new file even if the last one
    // also stood at 0.
    shownPercent_ = -1;
    if (terminal_)
        drawBar(0);
}

void ProgressView::progress(qint64 nowFrames, qint64 allFrames)
{
    if (!terminal_)
        return;
    if (allFrames <= 0) {
        // Open-ended input: no total to measure against.
        std::fprintf(out_, "\r\x1b[K%lld frames  %s", static_cast<long long>(nowFrames), current_.constData());
        std::fflush(out_);
        barOpen_ = true;
        return;
    }
    drawBar(static_cast<int>(std::clamp<qint64>(nowFrames * 100 / allFrames, 0, 100)));
}

void ProgressView::drawBar(int percent)
{
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    // At 50 of 200 frames the percent is 25, and 25 * 30 / 100 gives 7 '#' and 23 '-'.
    const int filled = percent * barWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(barWidth - filled, '-');
    std::fprintf(out_, "\r[%s] %3d%%  %s", bar.constData(), percent, current_.constData());
    std::fflush(out_);
    barOpen_ = true;
}

void ProgressView::endBar()
{
    // The file's result line takes the bar's place.
    if (barOpen_) {
        // Returns to the first column and erases the row; flushed here because the next text may
        // go to the other stream.
        std::fputs("\r\x1b[K", out_);
        std::fflush(out_);
        barOpen_ = false;
    }
}

void ProgressView::line(std::FILE *stream, const QByteArray &text)
{
    endBar();
    std::fputs(text.constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void ProgressView::summary(const BatchCounts &counts)
{
    endBar();
    if (!quiet_)
        writeSummary(err_, counts);
}
