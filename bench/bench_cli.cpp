// wavforge-cli on batches against a loop of `lame` processes at the same
// settings (128 kbit/s CBR, LAME quality 5, ReplayGain on both sides), as
// whole processes at normal priority, the sides taken in turn and the median
// of the pairs quoted:
//   (a) 400 clips of 2 s, (b) three files of 60 s, (c) one file of 3 minutes;
// (d) what a file costs wavforge-cli beyond its encode on one thread: 500
// clips of 0.1 s against the same 50 s as one file, elapsed and processor
// time; (e) the same 500 clips on two threads against the `lame` loop.
// Not part of the test suite.
//
//   bench_cli [repetitions] [processors for a to c] [cases, default abcde]
#include "BenchSupport.h"
#include "CdAudioWav.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char *kLame = "/usr/bin/lame";
constexpr const char *kCli = WAVFORGE_CLI_PATH;

// Music-like sound (tones with vibrato and noise), made once and cut into files.
class Signal {
public:
    explicit Signal(int seconds) : frames_(std::size_t(seconds) * bench::CdRate)
    {
        std::mt19937 noise(12345);
        std::normal_distribution<double> gauss(0.0, 0.05);
        samples_.reserve(frames_ * 2);
        for (std::size_t i = 0; i < frames_; ++i) {
            const double t = double(i) / bench::CdRate;
            for (int c = 0; c < 2; ++c) {
                double v = gauss(noise);
                for (const double f : {110.0, 261.6, 329.6, 1244.5, 5274.0})
                    v += 0.12
                         * std::sin(2 * std::numbers::pi * f * (1 + c * 0.003) * t
                                    + 3 * std::sin(2 * std::numbers::pi * 0.5 * t));
                samples_.push_back(v);
            }
        }
    }

    // `seconds` of it from frame `start` on (around the end and on from the start).
    void write(const fs::path &path, double seconds, std::size_t start) const
    {
        std::ofstream out(path, std::ios::binary);
        const auto frames = std::size_t(seconds * bench::CdRate);
        bench::writeCdAudioHeader(out, frames * 4);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = (start + i) % frames_;
            bench::putCdAudioFrame(out, samples_[2 * at], samples_[2 * at + 1]);
        }
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }

private:
    std::size_t frames_;
    std::vector<double> samples_;
};

// `count` files of `seconds` each, one after another in the signal.
fs::path writeFiles(const Signal &signal, const fs::path &folder, int count, double seconds)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.wav", i);
        signal.write(folder / name, seconds, std::size_t(i * seconds * bench::CdRate));
    }
    return folder;
}

std::vector<fs::path> wavsIn(const fs::path &folder)
{
    std::vector<fs::path> wavs;
    for (const auto &entry : fs::directory_iterator(folder))
        wavs.push_back(entry.path());
    std::sort(wavs.begin(), wavs.end());
    return wavs;
}

// A way to convert a folder into `out`, timed as a whole; returns the
// processor time of the processes it ran.
using Contender = std::function<double(const fs::path &folder, const fs::path &out)>;

// One run of a contender: elapsed and processor seconds.
struct Run {
    double elapsed;
    double processor;
};

// Each contender on its folder `repetitions` times, the contenders taken in
// turn so that a change in the machine's load hits all alike: runs[c][r].
std::vector<std::vector<Run>> timeInTurn(const std::vector<std::pair<Contender, fs::path>> &contenders,
                                         const fs::path &out, int repetitions)
{
    std::vector<std::vector<Run>> runs(contenders.size());
    for (int r = 0; r < repetitions; ++r) {
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            fs::remove_all(out);
            fs::create_directories(out);
            const auto start = std::chrono::steady_clock::now();
            const double processor = contenders[c].first(contenders[c].second, out);
            runs[c].push_back(
                {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processor});
        }
    }
    return runs;
}

double medianOf(const std::vector<Run> &runs, double (*of)(const Run &))
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(of(run));
    return bench::median(values);
}

// The median over the pairs of runs of f(first's run, second's run).
template <typename F>
double medianOfPairs(const std::vector<Run> &first, const std::vector<Run> &second, F f)
{
    std::vector<double> values;
    for (std::size_t r = 0; r < first.size(); ++r)
        values.push_back(f(first[r], second[r]));
    return bench::median(values);
}

double elapsedOf(const Run &run)
{
    return run.elapsed;
}

double processorOf(const Run &run)
{
    return run.processor;
}

Contender cliOn(const std::string &processors)
{
    return [processors](const fs::path &folder, const fs::path &to) {
        return bench::processorSeconds(bench::runChild(
            {kCli, "--threads", processors, "--priority", "normal", "-b", "128", "-o", to.string(), folder.string()}));
    };
}

const Contender lameLoop = [](const fs::path &folder, const fs::path &to) {
    double processor = 0;
    for (const fs::path &wav : wavsIn(folder))
        processor +=
            bench::processorSeconds(bench::runChild({kLame, "-b", "128", "-q", "5", "--quiet", wav.string(),
                                                     (to / wav.filename().replace_extension(".mp3")).string()}));
    return processor;
};

// wavforge-cli against the `lame` loop on one folder.
void compareWithLame(const char *name, const Contender &cli, const fs::path &folder, const fs::path &out,
                     int repetitions)
{
    const auto runs = timeInTurn({{cli, folder}, {lameLoop, folder}}, out, repetitions);
    std::printf("%s: wavforge-cli %.2f s (processor %.2f s), lame loop %.2f s (processor %.2f s), ratio %.3f "
                "(median of the pairs; target <= 0.55); load %s\n",
                name, medianOf(runs[0], elapsedOf), medianOf(runs[0], processorOf), medianOf(runs[1], elapsedOf),
                medianOf(runs[1], processorOf),
                medianOfPairs(runs[0], runs[1], [](const Run &a, const Run &b) { return a.elapsed / b.elapsed; }),
                bench::loadAverage().c_str());
    std::fflush(stdout);
}

// What a file costs beyond its encode: the clips against the same audio as one file.
void costPerFile(const fs::path &clips, int count, const fs::path &whole, const fs::path &out, int repetitions)
{
    const Contender cli = cliOn("1");
    const auto runs = timeInTurn({{cli, clips}, {cli, whole}}, out, repetitions);
    const auto perFile = [&](double (*of)(const Run &)) {
        return medianOfPairs(runs[0], runs[1],
                             [of, count](const Run &a, const Run &b) { return (of(a) - of(b)) / count * 1000; });
    };
    std::printf("(d) %d clips of 0.1 s, one thread: %.2f s, the same audio as one file: %.2f s; beyond the encode "
                "%.2f ms elapsed and %.2f ms processor time a file (median of the pairs; target <= 2); load %s\n",
                count, medianOf(runs[0], elapsedOf), medianOf(runs[1], elapsedOf), perFile(elapsedOf),
                perFile(processorOf), bench::loadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
        const std::string processors = argc > 2 ? argv[2] : "2";
        const std::string cases = argc > 3 ? argv[3] : "abcde";
        std::string pattern = (fs::temp_directory_path() / "bench_cli.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a working folder");
        const fs::path work = pattern;
        const fs::path out = work / "out";

        std::printf("wavforge-cli --priority normal -b 128 against lame -b 128 -q 5 --quiet, one process per file; "
                    "%d pairs; %d processors usable\n",
                    repetitions, int(::sysconf(_SC_NPROCESSORS_ONLN)));
        std::printf("load before: %s\n", bench::loadAverage().c_str());

        const Signal signal(180);
        const struct {
            char key;
            const char *name;
            int count;
            double seconds;
        } batches[] = {{'a', "(a) 400 clips of 2 s", 400, 2.0},
                       {'b', "(b) 3 files of 60 s", 3, 60.0},
                       {'c', "(c) 1 file of 180 s", 1, 180.0}};
        for (const auto &batch : batches) {
            if (cases.find(batch.key) == std::string::npos)
                continue;
            const fs::path folder = writeFiles(signal, work / "in", batch.count, batch.seconds);
            compareWithLame(batch.name, cliOn(processors), folder, out, repetitions);
            fs::remove_all(folder);
        }

        constexpr int kClips = 500;
        const fs::path clips = writeFiles(signal, work / "clips", kClips, 0.1);
        if (cases.find('d') != std::string::npos) {
            const fs::path whole = writeFiles(signal, work / "whole", 1, kClips * 0.1);
            costPerFile(clips, kClips, whole, out, repetitions);
        }
        if (cases.find('e') != std::string::npos)
            compareWithLame("(e) 500 clips of 0.1 s, two threads", cliOn("2"), clips, out, repetitions);
        fs::remove_all(work);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_cli: %s\n", error.what());
        return 1;
    }
}
