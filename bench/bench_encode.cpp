// Encoding speed on one and on two processors against the `lame` command at
// the same settings, on music-like sound, on hard material for the joins
// (10.5 minutes of noise bursts in stereo) and on files whose joins fail in
// their overlap, and the peak memory of encoding a 1 GB WAV file on two
// processors. Not part of the test suite.
//
//   bench_encode [repetitions] [music] [bursts] [joins] [memory]
//
// Without section names, all of them.
#include "BenchSupport.h"
#include "CdAudioWav.h"
#include "ChunkPlan.h"
#include "Mp3Frame.h"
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
#include <iterator>
#include <numbers>
#include <random>
#include <set>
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
constexpr int kShortSeconds = 10;
constexpr int kOnJoinsSeconds = 130;
constexpr std::uint64_t kHugeDataBytes = 1ull << 30;
constexpr const char *kLame = "/usr/bin/lame";

// Stereo 16-bit audio of `seconds` at `rate`, each sample from `sample(t, channel)`.
void writeWav(const std::string &path, int seconds, const std::function<double(double, int)> &sample, int rate = kRate)
{
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t frames = static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(seconds);
    bench::writeStereoHeader(out, rate, frames * kChannels * 2);
    std::vector<char> block;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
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

// Noise in bursts: the bit reservoir fills and drains, which makes joins hard.
struct Bursts {
    unsigned seed = 777;
    double length = 0.5;  // seconds of every 1.5
    double loud = 0.9;
    double floor = 0.018;  // between the bursts
    double shared = 0;     // the part alike in both channels
    // Bursts start at these times (seconds); empty: every 1.5 s from the start.
    std::vector<double> starts = {};
};

bool inBurst(const Bursts &bursts, double t)
{
    if (bursts.starts.empty())
        return std::fmod(t, 1.5) < bursts.length;
    return std::any_of(bursts.starts.begin(), bursts.starts.end(),
                       [&](double start) { return t >= start && t < start + bursts.length; });
}

void writeBurstsWav(const std::string &path, int seconds, const Bursts &bursts, int rate = kRate)
{
    std::mt19937 noise(bursts.seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    double common = 0;
    writeWav(
        path, seconds,
        [&](double t, int channel) {
            if (channel == 0)
                common = uniform(noise);
            const double gain = inBurst(bursts, t) ? bursts.loud : bursts.floor;
            return gain * (bursts.shared * common + (1 - bursts.shared) * uniform(noise));
        },
        rate);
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
    int vbrQuality;  // -1: CBR at `kbps`
    std::vector<std::string> lameOptions;
    int channelMode = 2;     // item 3: joint stereo
    bool replayGain = true;  // item 41, as lame's default
    int kbps = 128;
};

int encodeWithLibrary(const std::string &source, const std::string &destination, const Setting &setting, int processors)
{
    MPGE_initializeWork();
    MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, reinterpret_cast<uintptr_t>(source.c_str()));
    MPGE_setConfigure(GOGO_ITEM_OUTPUT, 0, reinterpret_cast<uintptr_t>(destination.c_str()));
    MPGE_setConfigure(GOGO_ITEM_BITRATE, static_cast<uint32_t>(setting.kbps), 0);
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
    double wall;
    double processor;
};

Cost costOf(const std::function<void()> &run)
{
    const double processorBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processorSeconds() - processorBefore};
}

// The costs of each run, taken in turn so that a change in machine load hits all alike.
std::vector<std::vector<Cost>> costsInTurn(int repetitions, const std::vector<std::function<void()>> &runs)
{
    std::vector<std::vector<Cost>> costs(runs.size());
    for (int i = 0; i < repetitions; ++i)
        for (std::size_t r = 0; r < runs.size(); ++r)
            costs[r].push_back(costOf(runs[r]));
    return costs;
}

double least(const std::vector<Cost> &costs, double Cost::*part)
{
    double best = 1e300;
    for (const Cost &cost : costs)
        best = std::min(best, cost.*part);
    return best;
}

// The median over the repetitions of a / b, each taken in the same turn.
double medianRatio(const std::vector<Cost> &a, const std::vector<Cost> &b, double Cost::*part)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i].*part / b[i].*part);
    return bench::median(ratios);
}

std::vector<gogo::Mp3Frame> framesOf(const std::string &mp3)
{
    std::ifstream in(mp3, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<gogo::Mp3Frame> frames;
    gogo::FrameSplitter().append(bytes, frames);
    return frames;
}

// How two processors cut `samples` sample frames at `rate`.
gogo::ChunkPlan planOf(std::uint64_t samples, int rate)
{
    const std::uint64_t frameSamples = rate >= 32000 ? 1152 : 576;
    return {(samples + frameSamples - 1) / frameSamples, 2};
}

// Where the split stream first differs from the single encoder's, against
// where the chunks begin: within the 10 frames after a boundary where the
// join holds in its overlap (unless the two encoders have met there, when
// the streams go on alike), later where the encoder before went on.
void printWhereTheStreamsPart(const std::string &one, const std::string &two, const std::string &wav, int rate)
{
    const std::vector<gogo::Mp3Frame> single = framesOf(one);
    const std::vector<gogo::Mp3Frame> split = framesOf(two);
    // Both start with the info tag frame.
    std::size_t same = 1;
    while (same < single.size() && same < split.size() && gogo::sameAudio(single[same], split[same]))
        ++same;
    const gogo::ChunkPlan plan = planOf((std::filesystem::file_size(wav) - 44) / 4, rate);
    std::string boundaries;
    for (std::size_t k = 1; k < plan.count(); ++k)
        boundaries += (k > 1 ? ", " : "") + std::to_string(plan.boundary(k));
    std::printf("  the split stream is the single encoder's up to frame %zu of %zu; chunks begin at frames %s\n",
                same - 1, single.size() - 1, boundaries.c_str());
}

// N=1, N=2 and `lame` at each setting, taken in turn.
void compareSpeed(const std::filesystem::path &folder, const std::string &wav, const std::vector<Setting> &settings,
                  int repetitions, int rate = kRate)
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
        const std::string loadBefore = bench::loadAverage();
        const std::vector<std::vector<Cost>> costs =
            costsInTurn(repetitions, {library(one, 1), library(two, 2), [&] { bench::runChild(command); }});
        const auto &[single, split, lame] = std::tie(costs[0], costs[1], costs[2]);
        std::printf("%s: best N=1 %.3f s, N=2 %.3f s, lame %.3f s; median of the turns N=2/N=1 %.3f, N=2/lame %.3f, "
                    "N=1/lame %.3f; sizes %ju / %ju / %ju bytes\n",
                    setting.name, least(single, &Cost::wall), least(split, &Cost::wall), least(lame, &Cost::wall),
                    medianRatio(split, single, &Cost::wall), medianRatio(split, lame, &Cost::wall),
                    medianRatio(single, lame, &Cost::wall),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(one)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(two)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(theirs)));
        std::printf("  processor time: best N=1 %.3f s, N=2 %.3f s (all threads), lame %.3f s; median of the turns "
                    "N=2/N=1 %.3f\n",
                    least(single, &Cost::processor), least(split, &Cost::processor), least(lame, &Cost::processor),
                    medianRatio(split, single, &Cost::processor));
        printWhereTheStreamsPart(one, two, wav, rate);
        std::printf("  load average before: %s, after: %s\n", loadBefore.c_str(), bench::loadAverage().c_str());
    }
}

void compareOnMusic(const std::filesystem::path &folder, int repetitions)
{
    const std::string music = (folder / "music.wav").string();
    writeMusicLikeWav(music);
    std::printf("source: %d s stereo %d Hz 16-bit music-like, joint stereo, %d turns\n", kSeconds, kRate, repetitions);
    // Both compute ReplayGain, as both do by default; once also without.
    compareSpeed(
        folder, music,
        {{"128 kbit/s q5", false, -1, {"-b", "128", "-m", "j", "-q", "5"}},
         {"128 kbit/s q5 no ReplayGain", false, -1, {"-b", "128", "-m", "j", "-q", "5", "--noreplaygain"}, 2, false},
         {"128 kbit/s q2", true, -1, {"-b", "128", "-m", "j", "-q", "2"}},
         {"-V 2 (q5)", false, 2, {"-V", "2", "-m", "j", "-q", "5"}}},
        repetitions);
    std::filesystem::remove(music);
}

void compareOnBursts(const std::filesystem::path &folder, int repetitions)
{
    const std::string bursts = (folder / "bursts.wav").string();
    writeBurstsWav(bursts, kBurstSeconds, {});
    std::printf("source: %d s stereo %d Hz 16-bit noise bursts, stereo, %d turns\n", kBurstSeconds, kRate, repetitions);
    compareSpeed(folder, bursts,
                 {{"128 kbit/s q5", false, -1, {"-b", "128", "-m", "s", "-q", "5"}, 1},
                  {"-V 0 (q5)", false, 0, {"-V", "0", "-m", "s", "-q", "5"}, 1}},
                 repetitions);
    std::filesystem::remove(bursts);
}

// Where the chunks of a file of `seconds` at `rate` begin on two processors, in seconds.
std::vector<double> chunkStarts(int seconds, int rate)
{
    const gogo::ChunkPlan plan = planOf(static_cast<std::uint64_t>(seconds) * static_cast<std::uint64_t>(rate), rate);
    std::vector<double> starts;
    for (std::size_t k = 1; k < plan.count(); ++k)
        starts.push_back(static_cast<double>(plan.boundary(k) * 1152) / rate);
    return starts;
}

// Short files whose one join fails in its overlap (before the encoder
// before went on only as far as needed, that cost the whole second chunk),
// and a longer one with a burst on every join.
void compareWhereJoinsFail(const std::filesystem::path &folder, int repetitions)
{
    const std::string wav = (folder / "joins.wav").string();
    std::printf("%d s files, stereo, %d turns\n", kShortSeconds, repetitions);
    writeBurstsWav(wav, kShortSeconds, {});
    std::printf("source: noise bursts, %d Hz\n", kRate);
    compareSpeed(folder, wav,
                 {{"-V 0 (q5)", false, 0, {"-V", "0", "-m", "j", "-q", "5"}},
                  {"-m d 128 kbit/s q2", true, -1, {"-b", "128", "-m", "d", "-q", "2"}, 4}},
                 repetitions);
    writeBurstsWav(wav, kShortSeconds, {}, 48000);
    std::printf("source: noise bursts, 48000 Hz\n");
    compareSpeed(folder, wav, {{"-m s 320 kbit/s q5", false, -1, {"-b", "320", "-m", "s", "-q", "5"}, 1, true, 320}},
                 repetitions, 48000);
    writeBurstsWav(wav, kShortSeconds, {.seed = 2, .length = 0.465, .loud = 1.0, .floor = 0.1, .shared = 0.9}, 48000);
    std::printf("source: bursts nearly alike in both channels over a floor a tenth as loud, 48000 Hz\n");
    compareSpeed(folder, wav, {{"128 kbit/s q5", false, -1, {"-b", "128", "-m", "j", "-q", "5"}}}, repetitions, 48000);

    std::vector<double> starts;
    for (double boundary : chunkStarts(kOnJoinsSeconds, kRate))
        starts.push_back(boundary - 0.5);
    writeBurstsWav(wav, kOnJoinsSeconds, {.length = 1.0, .starts = starts});
    std::printf("source: %d s, a second of noise around every chunk boundary of two processors, %d Hz\n",
                kOnJoinsSeconds, kRate);
    compareSpeed(folder, wav, {{"-m s 128 kbit/s q5", false, -1, {"-b", "128", "-m", "s", "-q", "5"}, 1}}, repetitions);
    std::filesystem::remove(wav);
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
        const std::set<std::string> asked(argv + std::min(argc, 2), argv + argc);
        const auto wanted = [&](const std::string &section) { return asked.empty() || asked.contains(section); };
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_encode.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a working folder");
        const std::filesystem::path folder = pattern;
        try {
            if (wanted("music"))
                compareOnMusic(folder, repetitions);
            if (wanted("bursts"))
                compareOnBursts(folder, repetitions);
            if (wanted("joins"))
                compareWhereJoinsFail(folder, repetitions);
            if (wanted("memory"))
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
