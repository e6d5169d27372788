// wavforge-cli on batches against a loop of `lame` processes at the same
// settings (128 kbit/s CBR, LAME quality 5, ReplayGain on both sides), as
// whole processes at normal priority, best of several runs taken in turn:
//   (a) 400 clips of 2 s, (b) three files of 60 s, (c) one file of 3 minutes;
// and (d) what a file costs wavforge-cli beyond its encode: 2000 clips of
// 0.1 s against the same audio as one file. Not part of the test suite.
//
//   bench_cli [repetitions] [processors]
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

// The ways to convert a folder into `out`, timed as a whole.
struct Contender {
    const char *name;
    std::function<void(const fs::path &folder, const fs::path &out)> convert;
};

// Best times, in seconds, of each contender on `folder`, runs taken in turn
// so that a change in the machine's load hits all alike.
std::vector<double> bestTimes(const std::vector<Contender> &contenders, const fs::path &folder, const fs::path &out,
                              int repetitions)
{
    std::vector<double> best(contenders.size(), 1e300);
    for (int r = 0; r < repetitions; ++r) {
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            fs::remove_all(out);
            fs::create_directories(out);
            const auto start = std::chrono::steady_clock::now();
            contenders[c].convert(folder, out);
            best[c] =
                std::min(best[c], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
        const std::string processors = argc > 2 ? argv[2] : "2";
        std::string pattern = (fs::temp_directory_path() / "bench_cli.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a working folder");
        const fs::path work = pattern;
        const fs::path out = work / "out";

        const Contender cli{"wavforge-cli", [&](const fs::path &folder, const fs::path &to) {
                                bench::runChild({kCli, "--threads", processors, "--priority", "normal", "-b", "128",
                                                 "-o", to.string(), folder.string()});
                            }};
        const Contender lame{"lame loop", [](const fs::path &folder, const fs::path &to) {
                                 for (const fs::path &wav : wavsIn(folder))
                                     bench::runChild({kLame, "-b", "128", "-q", "5", "--quiet", wav.string(),
                                                      (to / wav.filename().replace_extension(".mp3")).string()});
                             }};
        std::printf("wavforge-cli --threads %s --priority normal -b 128 against lame -b 128 -q 5 --quiet, one "
                    "process per file in turn; best of %d; %d processors usable\n",
                    processors.c_str(), repetitions, int(::sysconf(_SC_NPROCESSORS_ONLN)));
        std::printf("load before: %s\n", bench::loadAverage().c_str());

        const Signal signal(180);
        const struct {
            const char *name;
            int count;
            double seconds;
        } batches[] = {
            {"(a) 400 clips of 2 s", 400, 2.0}, {"(b) 3 files of 60 s", 3, 60.0}, {"(c) 1 file of 180 s", 1, 180.0}};
        for (const auto &batch : batches) {
            const fs::path folder = writeFiles(signal, work / "in", batch.count, batch.seconds);
            const std::vector<double> best = bestTimes({cli, lame}, folder, out, repetitions);
            std::printf("%s: wavforge-cli %.2f s, lame %.2f s, ratio %.3f (target <= 0.55); load %s\n", batch.name,
                        best[0], best[1], best[0] / best[1], bench::loadAverage().c_str());
            std::fflush(stdout);
            fs::remove_all(folder);
        }

        const fs::path clips = writeFiles(signal, work / "clips", 2000, 0.1);
        const fs::path whole = writeFiles(signal, work / "whole", 1, 200.0);
        const double batch = bestTimes({cli}, clips, out, repetitions)[0];
        const double one = bestTimes({cli}, whole, out, repetitions)[0];
        std::printf("(d) 2000 clips of 0.1 s: %.2f s, the same 200 s as one file: %.2f s; %.2f ms per file beyond "
                    "the encode (target <= 2); load %s\n",
                    batch, one, (batch - one) / 2000 * 1000, bench::loadAverage().c_str());
        fs::remove_all(work);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_cli: %s\n", error.what());
        return 1;
    }
}
