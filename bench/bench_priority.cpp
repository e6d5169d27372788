// The worker's priority on a busy machine, as an ordinary user: a WAV file
// encoded through TGogoTea with the real library while every core runs a busy
// thread, at tpIdle, at tpNormal, and at tpIdle raised to tpNormal one second
// into the encode. Run as root it first gives root up (user nobody, no
// RLIMIT_NICE), as the program would run on an ordinary account. Not part of
// the test suite.
//
//   bench_priority [seconds of audio, default 30]

#include "CdAudioWav.h"
#include "GogoTea.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uid_t Nobody = 65534;

bool giveRootUp()
{
    if (geteuid() != 0)
        return true;
    const rlimit noRaise{0, 0};
    return setrlimit(RLIMIT_NICE, &noRaise) == 0 && setgroups(0, nullptr) == 0 && setgid(Nobody) == 0
           && setuid(Nobody) == 0;
}

// One spinning thread per core, at the process's own priority.
class BusyCores {
public:
    BusyCores()
    {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            FThreads.emplace_back([this] {
                while (!FStop.load(std::memory_order_relaxed))
                    FSpins.fetch_add(1, std::memory_order_relaxed);
            });
    }
    ~BusyCores()
    {
        FStop = true;
        for (std::thread &thread : FThreads)
            thread.join();
    }
    size_t Count() const { return FThreads.size(); }

private:
    std::atomic<bool> FStop{false};
    std::atomic<uint64_t> FSpins{0};
    std::vector<std::thread> FThreads;
};

struct Run {
    const char *name;
    TThreadPriority priority;
    bool raiseAfterOneSecond;
};

void encode(const Run &run, const std::string &source, const std::string &destination)
{
    TGogoTea gogo;
    gogo.SetSourceFile(QString::fromStdString(source));
    gogo.SetDestinationFile(QString::fromStdString(destination));
    gogo.SetPriority(run.priority);
    QEventLoop loop;
    bool aborted = true;
    gogo.OnFinish = [&](TGogoTea *, bool isAborted) {
        aborted = isAborted;
        loop.quit();
    };
    double longestSetPriority = 0;
    QTimer raise;
    raise.setSingleShot(true);
    QObject::connect(&raise, &QTimer::timeout, [&] {
        const auto before = Clock::now();
        gogo.SetPriority(ThreadPriorities::tpNormal);
        longestSetPriority = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    });
    const auto started = Clock::now();
    gogo.StartEncode();
    if (run.raiseAfterOneSecond)
        raise.start(1000);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%-22s %8.2f s%s", run.name, seconds, aborted ? "  (failed)" : "");
    if (run.raiseAfterOneSecond)
        std::printf("  (SetPriority took %.3f ms)", longestSetPriority);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    if (!giveRootUp()) {
        std::fprintf(stderr, "could not give root up\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_priority." + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    const std::string source = (folder / "input.wav").string();
    bench::writeTonesWav(source, seconds);

    rlimit niceLimit{};
    getrlimit(RLIMIT_NICE, &niceLimit);
    std::printf("uid %d, RLIMIT_NICE %llu, %d s of audio\n", int(geteuid()),
                static_cast<unsigned long long>(niceLimit.rlim_cur), seconds);
    {
        const BusyCores busy;
        std::printf("%zu busy threads\n", busy.Count());
        for (const Run &run :
             {Run{"tpNormal", ThreadPriorities::tpNormal, false}, Run{"tpIdle", ThreadPriorities::tpIdle, false},
              Run{"tpIdle, tpNormal at 1 s", ThreadPriorities::tpIdle, true}})
            encode(run, source, (folder / "output.mp3").string());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
