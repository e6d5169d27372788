// What measuring ReplayGain costs: wavforge-cli on one 3-minute file with
// ReplayGain (the default) against --noreplaygain, as whole processes, on
// one processor (LAME measures) and on two (the library measures the split
// file). Pairs run in turn, each pair in the other order than the last;
// quoted is the median of the pairs' ratios. Not part of the test suite.
//
//   bench_replaygain [pairs]
#include "BenchSupport.h"
#include "CdAudioWav.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The path is fixed when the program is built, so the runs measure that wavforge-cli and not one
// found on PATH.
constexpr const char *kCli = WAVFORGE_CLI_PATH;
constexpr int kSeconds = 180;

// What one child process took, in seconds: elapsed time, and processor time taken from its
// resource usage.
struct Cost {
    double wall;
    double processor;
};

// The clock starts before the child does and is read again once runChild returns, so the wall time
// includes process start and exit.
Cost costOf(const std::vector<std::string> &command)
{
    const auto start = std::chrono::steady_clock::now();
    const rusage usage = bench::runChild(command);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            bench::processorSeconds(usage)};
}

// Runs the given number of pairs at one --threads setting and prints one line of results. Both
// variants write to the same output path.
void compare(const fs::path &wav, const fs::path &out, const std::string &threads, int pairs)
{
    const std::vector<std::string> with{kCli,     "--threads", threads,      "--priority",
                                        "normal", "-o",        out.string(), wav.string()};
    std::vector<std::string> without = with;
    // Inserted right after the program's path, so the two commands differ in this one option and
    // nothing else.
    without.insert(without.begin() + 1, "--noreplaygain");
    std::vector<double> processorRatios;
    std::vector<double> wallRatios;
    std::vector<double> withProcessor;
    std::vector<double> withoutProcessor;
    for (int pair = 0; pair < pairs; ++pair) {
        Cost on{};
        Cost off{};
        // Pair 0 runs with ReplayGain first, pair 1 without it first, and so on, so that a load
        // drifting over time does not keep favouring one side.
        if (pair % 2) {
            off = costOf(without);
            on = costOf(with);
        } else {
            on = costOf(with);
            off = costOf(without);
        }
        // Each ratio compares two neighbouring runs: 3.3 s with and 3.0 s without gives 1.10, a
        // tenth more. A change in load between pairs then affects both halves alike.
        processorRatios.push_back(on.processor / off.processor);
        wallRatios.push_back(on.wall / off.wall);
        withProcessor.push_back(on.processor);
        withoutProcessor.push_back(off.processor);
    }
    // The median of the ratios need not equal the ratio of the two medians printed beside it.
    std::printf("--threads %s: processor time with ReplayGain %.3f s, without %.3f s (medians); median of the "
                "pairs' ratios: processor time %.3f, wall time %.3f; load %s\n",
                threads.c_str(), bench::median(withProcessor), bench::median(withoutProcessor),
                bench::median(processorRatios), bench::median(wallRatios), bench::loadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        // A count that is not a number reads as 0 and is raised to 1, so the medians have at least
        // one value.
        const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
        // mkdtemp replaces the X's in place, so this must be a writable string; afterwards it
        // holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "bench_replaygain.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a working folder");
        const fs::path work = pattern;
        const fs::path wav = work / "tones.wav";
        bench::writeTonesWav(wav.string(), kSeconds);
        std::printf("wavforge-cli -b 128 on %d s of stereo 44.1 kHz tones and noise, with and without "
                    "--noreplaygain, %d pairs; load before: %s\n",
                    kSeconds, pairs, bench::loadAverage().c_str());
        for (const char *threads : {"1", "2"})
            compare(wav, work / "out", threads, pairs);
        fs::remove_all(work);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_replaygain: %s\n", error.what());
        return 1;
    }
}
