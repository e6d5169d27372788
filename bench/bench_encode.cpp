// Encoding speed on one and on two processors against the `lame` command at
// the same settings, on music-like sound and on hard material for the joins
// (10.5 minutes of noise bursts in stereo), and the peak memory of encoding
// a 1 GB WAV file on two processors. Not part of the test suite.
//
//   bench_encode [repetitions]
#include "BenchSupport.h"
#include "CdAudioWav.h"
#include "gogo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = bench::CdRate;
constexpr int kChannels = bench::CdChannels;
constexpr int kSeconds = 180;
constexpr int kBurstSeconds = 630;
constexpr std::uint64_t kHugeDataBytes = 1ull << 30;
constexpr const char *kLame = "/usr/bin/lame";

// CD audio of `seconds`, each sample from `sample(t, channel)`.
void writeWav(const std::string &path, int seconds, const std::function<double(double, int)> &sample)
{
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t frames = std::uint64_t{kRate} * static_cast<std::uint64_t>(seconds);
    bench::writeCdAudioHeader(out, frames * kChannels * 2);
    std::vector<char> block;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int c = 0; c < kChannels; ++c) {
            const auto s = static_cast<std::int16_t>(std::clamp(sample(t, c), -1.0, 1.0) * 32767);
            block.push_back(static_cast<char>(s & 0xFF));
            block.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A few unrelated tones with vibrato plus noise: no easy prey for the encoder.
void writeMusicLikeWav(const std::string &path)
{
    std::mt19937 noise(12345);
    std::normal_distribution<double> gauss(0.0, 0.05);
    writeWav(path, kSeconds, [&](double t, int c) {
        static constexpr double kTones[] = {110.0, 261.6, 329.6, 1244.5, 5274.0};
        double v = gauss(noise);
        for (double f : kTones)
            v += 0.12
                 * std::sin(2 * std::numbers::pi * f * (1 + c * 0.003) * t
                            + 3 * std::sin(2 * std::numbers::pi * 0.5 * t));
        return v;
    });
}

// White noise in bursts of half a second, a second of near-silence between:
// the bit reservoir fills and drains, which makes joins hard.
void writeNoiseBurstsWav(const std::string &path)
{
    std::mt19937 noise(777);
    std::uniform_real_distribution<double> uniform(-0.9, 0.9);
    writeWav(path, kBurstSeconds,
             [&](double t, int) { return uniform(noise) * (std::fmod(t, 1.5) < 0.5 ? 1.0 : 0.02); });
}

// Header plus a hole: a 1 GB WAV that costs no disk.
void writeSparseWav(const std::string &path)
{
    {
        std::ofstream out(path, std::ios::binary);
        bench::writeCdAudioHeader(out, kHugeDataBytes);
    }
    std::filesystem::resize_file(path, 44 + kHugeDataBytes);
}

// One row of the comparison: the library's items and the `lame` options that match them.
struct Setting {
    const char *name;
    bool psycho;
    int vbrQuality;  // -1: CBR 128 kbit/s
    std::vector<std::string> lameOptions;
    int channelMode = 2;     // item 3: joint stereo
    bool replayGain = true;  // item 41, as lame's default
};

int encodeWithLibrary(const std::string &source, const std::string &destination, const Setting &setting, int processors)
{
    MPGE_initializeWork();
    MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, reinterpret_cast<uintptr_t>(source.c_str()));
    MPGE_setConfigure(GOGO_ITEM_OUTPUT, 0, reinterpret_cast<uintptr_t>(destination.c_str()));
    MPGE_setConfigure(GOGO_ITEM_BITRATE, 128, 0);
    MPGE_setConfigure(GOGO_ITEM_CHANNEL_MODE, static_cast<uint32_t>(setting.channelMode), 0);
    MPGE_setConfigure(GOGO_ITEM_PSYCHO, setting.psycho ? 1 : 0, 0);
    if (setting.vbrQuality >= 0)
        MPGE_setConfigure(GOGO_ITEM_VBR, static_cast<uint32_t>(setting.vbrQuality), 0);
    MPGE_setConfigure(GOGO_ITEM_PROCESSORS, static_cast<uint32_t>(processors), 0);
    MPGE_setConfigure(GOGO_ITEM_REPLAYGAIN, setting.replayGain ? 1 : 0, 0);
    int result = MPGE_detectConfigure();
    while (result == GOGO_OK)
        result = MPGE_processFrame();
    MPGE_closeCoder();
    MPGE_endCoder();
    return result == GOGO_END ? 0 : result;
}

double secondsOf(const timeval &time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Processor time of this process and of the children it has waited for.
double processorSeconds()
{
    rusage self{};
    rusage children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return secondsOf(self.ru_utime) + secondsOf(self.ru_stime) + secondsOf(children.ru_utime)
           + secondsOf(children.ru_stime);
}

// Elapsed time, and the processor time all threads spent: the second shows
// the work a split adds whatever else the machine is doing.
struct Cost {
    double wall = 1e300;
    double processor = 1e300;
};

Cost costOf(const std::function<void()> &run)
{
    const double processorBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processorSeconds() - processorBefore};
}

// Least costs of each run, taken in turn so that a change in machine load hits all alike.
std::vector<Cost> leastCostsInTurn(int repetitions, const std::vector<std::function<void()>> &runs)
{
    std::vector<Cost> least(runs.size());
    for (int i = 0; i < repetitions; ++i)
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const Cost cost = costOf(runs[r]);
            least[r].wall = std::min(least[r].wall, cost.wall);
            least[r].processor = std::min(least[r].processor, cost.processor);
        }
    return least;
}

// N=1, N=2 and `lame` at each setting, taken in turn.
void compareSpeed(const std::filesystem::path &folder, const std::string &wav, const std::vector<Setting> &settings,
                  int repetitions)
{
    for (const Setting &setting : settings) {
        const std::string one = (folder / "one.mp3").string();
        const std::string two = (folder / "two.mp3").string();
        const std::string theirs = (folder / "lame.mp3").string();
        const auto library = [&](const std::string &destination, int processors) {
            return [&, destination, processors] {
                if (encodeWithLibrary(wav, destination, setting, processors) != 0)
                    throw std::runtime_error("library encode failed");
            };
        };
        std::vector<std::string> command{kLame};
        command.insert(command.end(), setting.lameOptions.begin(), setting.lameOptions.end());
        command.insert(command.end(), {"--quiet", wav, theirs});
        const std::vector<Cost> least =
            leastCostsInTurn(repetitions, {library(one, 1), library(two, 2), [&] { bench::runChild(command); }});
        std::printf("%s: N=1 %.3f s, N=2 %.3f s, lame %.3f s; N=2/N=1 %.3f, N=2/lame %.3f, N=1/lame %.3f; "
                    "sizes %ju / %ju / %ju bytes\n",
                    setting.name, least[0].wall, least[1].wall, least[2].wall, least[1].wall / least[0].wall,
                    least[1].wall / least[2].wall, least[0].wall / least[2].wall,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(one)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(two)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(theirs)));
        std::printf("  processor time: N=1 %.3f s, N=2 %.3f s (all threads, %.3f of N=1), lame %.3f s\n",
                    least[0].processor, least[1].processor, least[1].processor / least[0].processor,
                    least[2].processor);
    }
}

void compareSpeed(const std::filesystem::path &folder, int repetitions)
{
    const std::string music = (folder / "music.wav").string();
    writeMusicLikeWav(music);
    std::printf("source: %d s stereo %d Hz 16-bit music-like, joint stereo, best of %d\n", kSeconds, kRate,
                repetitions);
    // Both compute ReplayGain, as both do by default; once also without.
    compareSpeed(
        folder, music,
        {{"128 kbit/s q5", false, -1, {"-b", "128", "-m", "j", "-q", "5"}},
         {"128 kbit/s q5 no ReplayGain", false, -1, {"-b", "128", "-m", "j", "-q", "5", "--noreplaygain"}, 2, false},
         {"128 kbit/s q2", true, -1, {"-b", "128", "-m", "j", "-q", "2"}},
         {"-V 2 (q5)", false, 2, {"-V", "2", "-m", "j", "-q", "5"}}},
        repetitions);
    std::filesystem::remove(music);

    const std::string bursts = (folder / "bursts.wav").string();
    writeNoiseBurstsWav(bursts);
    std::printf("source: %d s stereo %d Hz 16-bit noise bursts, stereo, best of %d\n", kBurstSeconds, kRate,
                repetitions);
    compareSpeed(folder, bursts,
                 {{"128 kbit/s q5", false, -1, {"-b", "128", "-m", "s", "-q", "5"}, 1},
                  {"-V 0 (q5)", false, 0, {"-V", "0", "-m", "s", "-q", "5"}, 1}},
                 repetitions);
    std::filesystem::remove(bursts);
}

void measurePeakMemory(const std::filesystem::path &folder)
{
    const std::string wav = (folder / "huge.wav").string();
    writeSparseWav(wav);
    const auto start = std::chrono::steady_clock::now();
    const rusage usage = bench::runChild({"/proc/self/exe", "--encode", wav, (folder / "huge.mp3").string(), "2"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("1 GiB WAV, 2 processors: peak memory %.1f MiB (max RSS of the encoding process), %.1f s\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0, seconds);
    std::filesystem::remove(wav);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 5 && std::string(argv[1]) == "--encode")
            return encodeWithLibrary(argv[2], argv[3], {"128 kbit/s q5", false, -1, {}}, std::atoi(argv[4]));
        const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_encode.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a working folder");
        const std::filesystem::path folder = pattern;
        try {
            compareSpeed(folder, repetitions);
            measurePeakMemory(folder);
        } catch (...) {
            std::filesystem::remove_all(folder);
            throw;
        }
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_encode: %s\n", error.what());
        return 1;
    }
}
