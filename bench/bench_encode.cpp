// Encoding speed against the `lame` command at the same settings, and the
// peak memory of encoding a 1 GB WAV file. Not part of the test suite.
//
//   bench_encode [repetitions]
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
constexpr std::uint64_t kHugeDataBytes = 1ull << 30;
constexpr const char *kLame = "/usr/bin/lame";

// A few unrelated tones with vibrato plus noise: no easy prey for the encoder.
void writeMusicLikeWav(const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t frames = std::uint64_t{kRate} * kSeconds;
    bench::writeCdAudioHeader(out, frames * kChannels * 2);
    std::mt19937 noise(12345);
    std::normal_distribution<double> gauss(0.0, 0.05);
    const double tones[] = {110.0, 261.6, 329.6, 1244.5, 5274.0};
    std::vector<char> block;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int c = 0; c < kChannels; ++c) {
            double v = gauss(noise);
            for (double f : tones)
                v += 0.12
                     * std::sin(2 * std::numbers::pi * f * (1 + c * 0.003) * t
                                + 3 * std::sin(2 * std::numbers::pi * 0.5 * t));
            const auto s = static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767);
            block.push_back(static_cast<char>(s & 0xFF));
            block.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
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

int encodeWithLibrary(const std::string &source, const std::string &destination, bool psycho)
{
    MPGE_initializeWork();
    MPGE_setConfigure(GOGO_ITEM_INPUT, GOGO_INPUT_FILE, reinterpret_cast<uintptr_t>(source.c_str()));
    MPGE_setConfigure(GOGO_ITEM_OUTPUT, 0, reinterpret_cast<uintptr_t>(destination.c_str()));
    MPGE_setConfigure(GOGO_ITEM_BITRATE, 128, 0);
    MPGE_setConfigure(GOGO_ITEM_CHANNEL_MODE, 2, 0);
    MPGE_setConfigure(GOGO_ITEM_PSYCHO, psycho ? 1 : 0, 0);
    int result = MPGE_detectConfigure();
    while (result == GOGO_OK)
        result = MPGE_processFrame();
    MPGE_closeCoder();
    MPGE_endCoder();
    return result == GOGO_END ? 0 : result;
}

// Runs the program and returns its resource usage; throws unless it exits with 0.
rusage runChild(const std::vector<std::string> &arguments)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child failed: " + arguments[0]);
    return usage;
}

double secondsOf(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best times of two runs, alternated so that a change in machine load hits both alike.
std::pair<double, double> bestSecondsAlternating(int repetitions, const std::function<void()> &first,
                                                 const std::function<void()> &second)
{
    double bestFirst = 1e300;
    double bestSecond = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        bestFirst = std::min(bestFirst, secondsOf(first));
        bestSecond = std::min(bestSecond, secondsOf(second));
    }
    return {bestFirst, bestSecond};
}

void compareSpeed(const std::filesystem::path &folder, int repetitions)
{
    const std::string wav = (folder / "music.wav").string();
    writeMusicLikeWav(wav);
    std::printf("source: %d s stereo %d Hz 16-bit, 128 kbit/s joint stereo, best of %d\n", kSeconds, kRate,
                repetitions);
    for (int quality : {2, 5}) {
        const std::string ours = (folder / "ours.mp3").string();
        const std::string theirs = (folder / "lame.mp3").string();
        const auto [library, command] = bestSecondsAlternating(
            repetitions,
            [&] {
                if (encodeWithLibrary(wav, ours, quality == 2) != 0)
                    throw std::runtime_error("library encode failed");
            },
            // The library computes no ReplayGain, so neither does the command.
            [&] {
                runChild({kLame, "-b", "128", "-m", "j", "-q", std::to_string(quality), "--noreplaygain", "--quiet",
                          wav, theirs});
            });
        std::printf("quality %d: libgogo %.3f s, lame %.3f s, ratio %.3f (%+.1f %%), sizes %ju / %ju bytes\n", quality,
                    library, command, library / command, (library / command - 1) * 100,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(ours)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(theirs)));
    }
}

void measurePeakMemory(const std::filesystem::path &folder)
{
    const std::string wav = (folder / "huge.wav").string();
    writeSparseWav(wav);
    const auto start = std::chrono::steady_clock::now();
    const rusage usage = runChild({"/proc/self/exe", "--encode", wav, (folder / "huge.mp3").string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("1 GiB WAV: peak memory %.1f MiB (max RSS of the encoding process), %.1f s\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0, seconds);
    std::filesystem::remove(wav);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--encode")
            return encodeWithLibrary(argv[2], argv[3], false);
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
