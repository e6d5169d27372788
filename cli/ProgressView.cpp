#include "ProgressView.h"

#include "FileNames.h"

#include <algorithm>

namespace {
constexpr int barWidth = 30;

// File names are shown with the bytes they have on disk.
QByteArray local(const QString &text)
{
    return platform::FileNames::toNative(text);
}

QString shownName(const QString &source)
{
    return source == QLatin1String("-") ? QStringLiteral("(standard input)") : source;
}
}  // namespace

ProgressView::ProgressView(std::FILE *out, std::FILE *err, bool terminal) : out_(out), err_(err), terminal_(terminal)
{}

void ProgressView::started(const QString &source)
{
    const QString shown = shownName(source);
    current_ = shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
    shownPercent_ = -1;
    if (terminal_)
        drawBar(0);
}

void ProgressView::progress(int nowFrames, int allFrames)
{
    if (!terminal_)
        return;
    if (allFrames <= 0) {
        // Open-ended input: no total to measure against.
        std::fprintf(out_, "\r\x1b[K%d frames  %s", nowFrames, local(current_).constData());
        std::fflush(out_);
        barOpen_ = true;
        return;
    }
    drawBar(static_cast<int>(std::clamp<qint64>(qint64(nowFrames) * 100 / allFrames, 0, 100)));
}

void ProgressView::drawBar(int percent)
{
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    const int filled = percent * barWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(barWidth - filled, '-');
    std::fprintf(out_, "\r[%s] %3d%%  %s", bar.constData(), percent, local(current_).constData());
    std::fflush(out_);
    barOpen_ = true;
}

void ProgressView::endBar()
{
    // The file's result line takes the bar's place.
    if (barOpen_) {
        std::fputs("\r\x1b[K", out_);
        std::fflush(out_);
        barOpen_ = false;
    }
}

void ProgressView::converted(const QString &source, const QString &destination)
{
    endBar();
    std::fprintf(out_, "%s -> %s\n", local(shownName(source)).constData(), local(destination).constData());
    std::fflush(out_);
}

void ProgressView::stopped(const QString &source)
{
    endBar();
    std::fprintf(err_, "wavforge-cli: %s: stopped, nothing written\n", local(shownName(source)).constData());
}

void ProgressView::summary(int converted, int failed)
{
    endBar();
    std::fprintf(err_, "wavforge-cli: %d converted, %d failed\n", converted, failed);
}

void ProgressView::failed(const QString &source, const QString &reason)
{
    endBar();
    std::fprintf(err_, "wavforge-cli: %s: %s\n", local(shownName(source)).constData(), local(reason).constData());
}
