// What a file costs beyond its encode on the window program's path: a batch
// of many short clips through the encoder component (TGogoTea, the next file
// started from the finish of the one before, as the main window's batch
// does), against one file holding the same audio. Best of several in turn,
// at normal priority, with the machine's load noted. Not part of the suite.
//
//   bench_batch [clips, default 2000] [seconds per clip, default 0.1] [repetitions, default 3]

#include "BenchSupport.h"
#include "CdAudioWav.h"
#include "GogoTea.h"
#include "HeapReuse.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void writeTone(const std::string &path, std::uint64_t firstFrame, std::uint64_t frames)
{
    std::ofstream out(path, std::ios::binary);
    bench::writeCdAudioHeader(out, frames * bench::CdChannels * 2);
    for (std::uint64_t frame = firstFrame; frame < firstFrame + frames; ++frame) {
        const double t = double(frame) / bench::CdRate;
        bench::putCdAudioFrame(out, 0.4 * std::sin(2 * std::numbers::pi * 440.0 * t),
                               0.3 * std::sin(2 * std::numbers::pi * 660.0 * t));
    }
}

// Seconds from the first start to the last finish; false when a file failed.
double convert(const std::vector<std::string> &sources, bool &allConverted)
{
    TGogoTea gogo;
    gogo.SetPriority(ThreadPriorities::tpNormal);
    QEventLoop loop;
    std::size_t next = 0;
    allConverted = true;
    const auto start = [&] {
        gogo.SetSourceFile(QString::fromStdString(sources[next]));
        gogo.SetDestinationFile(QString::fromStdString(sources[next].substr(0, sources[next].size() - 4) + ".mp3"));
        ++next;
        gogo.StartEncode();
    };
    gogo.OnFinish = [&](TGogoTea *, bool aborted) {
        allConverted = allConverted && !aborted;
        if (next == sources.size())
            loop.quit();
        else
            start();
    };
    const auto began = Clock::now();
    start();
    loop.exec();
    return std::chrono::duration<double>(Clock::now() - began).count();
}

}  // namespace

int main(int argc, char **argv)
{
    const int clips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const double clipSeconds = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 0.1;
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    // As the window program does.
    keepFreedHeapForReuse();
    QCoreApplication app(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_batch." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "clips");

    const auto clipFrames = static_cast<std::uint64_t>(clipSeconds * bench::CdRate);
    std::vector<std::string> batch;
    for (int i = 0; i < clips; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip%05d.wav", i);
        batch.push_back((folder / "clips" / name).string());
        writeTone(batch.back(), clipFrames * std::uint64_t(i), clipFrames);
    }
    const std::vector<std::string> whole{(folder / "whole.wav").string()};
    writeTone(whole[0], 0, clipFrames * std::uint64_t(clips));

    std::printf("%d clips of %.2f s; load before: %s\n", clips, clipSeconds, bench::loadAverage().c_str());
    double bestBatch = std::numeric_limits<double>::max();
    double bestWhole = bestBatch;
    bool ok = true;
    for (int run = 0; run < repetitions; ++run) {
        bool converted = false;
        bestBatch = std::min(bestBatch, convert(batch, converted));
        ok = ok && converted;
        bestWhole = std::min(bestWhole, convert(whole, converted));
        ok = ok && converted;
    }
    std::printf("batch of clips    %8.3f s\none file, same audio %6.3f s\n", bestBatch, bestWhole);
    std::printf("cost per file beyond its encode: %.2f ms%s\n", (bestBatch - bestWhole) * 1000.0 / clips,
                ok ? "" : "  (some files failed)");
    std::printf("load after: %s\n", bench::loadAverage().c_str());
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
