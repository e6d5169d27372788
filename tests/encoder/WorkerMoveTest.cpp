// The worker's priority on an ordinary account, where a lowered thread can
// never rise again: the worker moves to a fresh thread instead. Each case runs
// in a death-test child that has given up root, CAP_SYS_NICE and RLIMIT_NICE;
// the child prints what went wrong and exits with 1.

#include "EncodeThread.h"
#include "EncoderTestSupport.h"
#include "GogoDefs.h"
#include "ThreadScheduling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace encodertest {
namespace {

using namespace ThreadPriorities;
using namespace std::chrono_literals;

constexpr uid_t Nobody = 65534;
constexpr int EndlessFrames = 1 << 30;

std::string describe(const ThreadScheduling &scheduling)
{
    return scheduling.idle ? "SCHED_IDLE" : "nice " + std::to_string(scheduling.nice);
}

ThreadScheduling schedulingOf(const GogoDoubleCall &call)
{
    return {call.idlePolicy != 0, call.nice};
}

// The failures of one child, on its standard error.
class ChildChecks {
public:
    bool Expect(bool condition, const std::string &what)
    {
        if (!condition) {
            ++FFailures;
            std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        }
        return condition;
    }
    void ExpectScheduling(const ThreadScheduling &actual, const ThreadScheduling &expected, const std::string &what)
    {
        Expect(actual == expected, what + ": " + describe(actual) + ", expected " + describe(expected));
    }
    bool Failed() const { return FFailures > 0; }

private:
    int FFailures = 0;
};

uint64_t effectiveCapabilities()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    }
    return ~0ull;
}

// For good: no supplementary groups, group and user nobody, RLIMIT_NICE 0.
bool givePrivilegeUp()
{
    const rlimit noRaise{0, 0};
    return setrlimit(RLIMIT_NICE, &noRaise) == 0 && setgroups(0, nullptr) == 0 && setgid(Nobody) == 0
           && setuid(Nobody) == 0 && effectiveCapabilities() == 0;
}

[[noreturn]] void runUnprivileged(const std::function<void(ChildChecks &)> &body)
{
    if (!givePrivilegeUp()) {
        std::fputs("FAILED: could not give up privilege\n", stderr);
        std::exit(2);
    }
    ChildChecks checks;
    body(checks);
    std::exit(checks.Failed() ? 1 : 0);
}

class WorkerMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to give up privilege in a child";
        // A fresh process for the child, not a fork of this threaded one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    static void ExpectUnprivileged(const std::function<void(ChildChecks &)> &body)
    {
        EXPECT_EXIT(runUnprivileged(body), ::testing::ExitedWithCode(0), "");
    }
};

// Polls without the event loop; the 10 s deadline only guards against a hang.
bool eventually(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return done();
}

// The scheduling of every live thread of the worker, told by its name. A
// joined thread may still be listed for a moment: pthread_join returns once
// the kernel has cleared the thread's id, a little before it leaves
// /proc/self/task.
std::vector<ThreadScheduling> workerThreads()
{
    std::vector<ThreadScheduling> workers;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name == TEncodeThread::ThreadName)
            workers.push_back(currentScheduling(std::stoi(entry.path().filename().string())));
    }
    return workers;
}

// Between encodes: one worker thread, at SCHED_IDLE, once the retired ones
// have ended.
bool oneIdleWorker()
{
    const std::vector<ThreadScheduling> workers = workerThreads();
    return workers.size() == 1 && workers.front().idle;
}

// The library double, loaded as the component would.
class LoadedDouble {
public:
    LoadedDouble()
    {
        gogoDouble_reset();
        FLoaded = GogoDefs::LoadGogoLibrary();
    }
    ~LoadedDouble() { GogoDefs::UnloadGogoLibrary(); }
    bool Loaded() const { return FLoaded; }

private:
    bool FLoaded = false;
};

class NoticeLog {
public:
    TEncodeThread::NoticePoster Poster()
    {
        return [this](const GogoMessage &notice) {
            const std::lock_guard guard(FLock);
            FNotices.push_back(notice);
        };
    }
    bool Finished(intptr_t result)
    {
        const std::lock_guard guard(FLock);
        return std::any_of(FNotices.begin(), FNotices.end(), [result](const GogoMessage &notice) {
            return notice.message == WM_GOGO_FINISH && notice.wParam == result;
        });
    }

private:
    std::mutex FLock;
    std::vector<GogoMessage> FNotices;
};

void start(TEncodeThread &worker, int frames)
{
    gogoDouble_setFrameTotal(frames);
    worker.PostThreadMessage(GogoMessage{WM_GOGO_START, frames, 1000, 1});
}

std::vector<GogoDoubleCall> frames()
{
    return callsTo("MPGE_processFrame");
}

// The index of a frame that began after now: the one under way may not.
size_t nextFrameButOne()
{
    return frames().size() + 1;
}

bool waitForFrame(size_t index)
{
    return eventually([index] { return frames().size() > index; });
}

// One frame at a time, whichever thread ran it, and the close after them all.
void expectOneCallerAtATime(ChildChecks &checks)
{
    uint64_t previousEnd = 0;
    for (const GogoDoubleCall &call : loggedCalls()) {
        checks.Expect(call.begin > previousEnd, std::string(call.entry) + " began before the call before it ended");
        previousEnd = call.end;
    }
}

// Holds the next frame inside the library until released; opens it anyway
// after 10 s, which only a caller that waited for the frame would need.
class FrameGate {
public:
    FrameGate() { gogoDouble_setFrameGate(1); }
    ~FrameGate()
    {
        Open();
        FWatchdog.join();
    }
    bool FrameHeld() const
    {
        return eventually([] { return gogoDouble_framesBegun() > static_cast<int32_t>(frames().size()); });
    }
    void Open()
    {
        {
            const std::lock_guard guard(FLock);
            FOpen = true;
        }
        FOpened.notify_all();
    }
    bool ForcedOpen() const { return FForced; }

private:
    std::mutex FLock;
    std::condition_variable FOpened;
    bool FOpen = false;
    std::atomic<bool> FForced{false};
    std::thread FWatchdog{[this] {
        std::unique_lock guard(FLock);
        FForced = !FOpened.wait_for(guard, 10s, [this] { return FOpen; });
        gogoDouble_setFrameGate(0);
    }};
};

TEST_F(WorkerMove, PriorityRisesAndFallsDuringAnEncode)
{
    ExpectUnprivileged([](ChildChecks &checks) {
        const LoadedDouble library;
        checks.Expect(library.Loaded(), "library loaded");
        gogoDouble_setPause("MPGE_processFrame", 500);
        // A careless library: every thread must mask for its own frames.
        gogoDouble_setTrapInFrame(1);
        const ThreadScheduling normal = schedulingFor(tpNormal, processNice());
        NoticeLog notices;
        {
            TEncodeThread worker(notices.Poster());
            start(worker, EndlessFrames);
            checks.Expect(waitForFrame(0), "a first frame");
            checks.ExpectScheduling(schedulingOf(frames().front()), {true, processNice()}, "frame at tpIdle");

            for (int round = 0; round < 3; ++round) {
                const GogoDoubleCall before = frames().back();
                worker.SetPriority(tpNormal);
                const size_t raised = nextFrameButOne();
                checks.Expect(waitForFrame(raised), "frames after the raise");
                checks.ExpectScheduling(schedulingOf(frames()[raised]), normal, "frame after tpNormal");
                checks.Expect(frames()[raised].thread != before.thread, "moved to a fresh thread");

                worker.SetPriority(tpIdle);
                const size_t lowered = nextFrameButOne();
                checks.Expect(waitForFrame(lowered), "frames after the lowering");
                checks.ExpectScheduling(schedulingOf(frames()[lowered]), {true, processNice()}, "frame after tpIdle");
                checks.Expect(frames()[lowered].thread == frames()[raised].thread, "lowered where it runs");
            }
            worker.SetPriority(tpLower);
            const size_t lower = nextFrameButOne();
            checks.Expect(waitForFrame(lower), "frames after tpLower");
            checks.ExpectScheduling(schedulingOf(frames()[lower]), schedulingFor(tpLower, processNice()),
                                    "frame after tpLower");

            worker.PostThreadMessage(GogoMessage{WM_GOGO_ABORT});
            checks.Expect(eventually([&] { return notices.Finished(-1); }), "aborted");
            checks.Expect(eventually([&] { return oneIdleWorker(); }), "back to one idle worker");
        }
        checks.Expect(eventually([] { return workerThreads().empty(); }), "every worker thread ended");
        expectOneCallerAtATime(checks);
        for (const GogoDoubleCall &frame : frames())
            checks.Expect(frame.trapsEnabled == 0, "frame with a trap enabled");
        checks.Expect(countCalls("MPGE_endCoder") == 1, "closed once");
    });
}

TEST_F(WorkerMove, PriorityChangeDoesNotWaitForTheFrame)
{
    ExpectUnprivileged([](ChildChecks &checks) {
        const LoadedDouble library;
        NoticeLog notices;
        TEncodeThread worker(notices.Poster());
        {
            FrameGate gate;
            start(worker, EndlessFrames);
            checks.Expect(gate.FrameHeld(), "a frame under way");
            worker.SetPriority(tpNormal);
            checks.Expect(!gate.ForcedOpen() && frames().empty(), "returned while the frame was under way");
        }
        const size_t raised = nextFrameButOne();
        checks.Expect(waitForFrame(raised), "frames after the raise");
        checks.ExpectScheduling(schedulingOf(frames()[raised]), schedulingFor(tpNormal, processNice()),
                                "frame after tpNormal");
        worker.PostThreadMessage(GogoMessage{WM_GOGO_ABORT});
        checks.Expect(eventually([&] { return notices.Finished(-1); }), "aborted");
    });
}

struct StartCase {
    TThreadPriority priority;
    TThreadPriority reached;  // no raise above the process's nice without privilege
};

class WorkerStart : public WorkerMove, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WorkerStart, EncodeRunsAtThePriorityAskedThenIdles)
{
    const StartCase param = GetParam();
    ExpectUnprivileged([param](ChildChecks &checks) {
        gogoDouble_reset();
        TGogoTea gogo;
        for (int encode = 0; encode < 2; ++encode) {
            gogoDouble_reset();
            gogoDouble_setFrameTotal(3);
            gogo.SetPriority(param.priority);
            gogo.SetSourceFile(QStringLiteral("in.wav"));
            gogo.SetDestinationFile(QStringLiteral("out.mp3"));
            EventLog log(gogo);
            gogo.StartEncode();
            checks.Expect(log.waitForFinish(), "finished");
            checks.Expect(log.events() == completedEncode(3, 100), "a complete encode");
            checks.Expect(frames().size() == 3, "three frames");
            for (const GogoDoubleCall &frame : frames())
                checks.ExpectScheduling(schedulingOf(frame), schedulingFor(param.reached, processNice()), "frame");
            checks.Expect(eventually([&] { return oneIdleWorker(); }), "back to one idle worker");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(WorkerMove, WorkerStart,
                         ::testing::Values(StartCase{tpIdle, tpIdle}, StartCase{tpLowest, tpLowest},
                                           StartCase{tpLower, tpLower}, StartCase{tpNormal, tpNormal},
                                           StartCase{tpTimeCritical, tpNormal}));

// Ended while a fresh thread waits for the frame under way: by an abort, by
// the component's destruction (quit, then terminated), or terminated alone.
enum class Ending { Abort, Quit, Terminate };

class EndDuringMove : public WorkerMove, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndDuringMove, ClosesOnceAfterTheLastFrame)
{
    const Ending ending = GetParam();
    ExpectUnprivileged([ending](ChildChecks &checks) {
        const LoadedDouble library;
        NoticeLog notices;
        {
            TEncodeThread worker(notices.Poster());
            FrameGate gate;
            start(worker, EndlessFrames);
            checks.Expect(gate.FrameHeld(), "a frame under way");
            worker.SetPriority(tpNormal);
            if (ending != Ending::Terminate)
                worker.PostThreadMessage(GogoMessage{ending == Ending::Abort ? WM_GOGO_ABORT : WM_GOGO_QUIT});
            gate.Open();
            if (ending == Ending::Abort) {
                checks.Expect(eventually([&] { return notices.Finished(-1); }), "aborted");
                checks.Expect(eventually([&] { return oneIdleWorker(); }), "back to one idle worker");
                // And it takes the next start as usual, moving as needed.
                gogoDouble_reset();
                worker.SetPriority(tpNormal);
                start(worker, 3);
                checks.Expect(eventually([&] { return notices.Finished(0); }), "the next encode completed");
                for (const GogoDoubleCall &frame : frames())
                    checks.ExpectScheduling(schedulingOf(frame), schedulingFor(tpNormal, processNice()), "frame");
            }
        }
        checks.Expect(eventually([] { return workerThreads().empty(); }), "every worker thread ended");
        checks.Expect(countCalls("MPGE_closeCoder") == 1 && countCalls("MPGE_endCoder") == 1, "closed once");
        checks.Expect(gogoDouble_framesBegun() == static_cast<int32_t>(frames().size()), "no frame after the close");
        expectOneCallerAtATime(checks);
    });
}

INSTANTIATE_TEST_SUITE_P(WorkerMove, EndDuringMove, ::testing::Values(Ending::Abort, Ending::Quit, Ending::Terminate));

using PrivilegedWorker = EncoderTest;

TEST_F(PrivilegedWorker, KeepsItsOneThread)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "raising needs privilege";
    // Every change is made in place: lower, higher, idle and back. The
    // source never runs out, so a slow test thread cannot miss the frames.
    gogoDouble_setFrameTotal(EndlessFrames);
    gogoDouble_setPause("MPGE_processFrame", 200);
    gogo->SetPriority(tpLowest);
    EventLog log(*gogo);
    gogo->StartEncode();
    for (TThreadPriority priority : {tpHigher, tpIdle, tpNormal}) {
        const size_t before = frames().size();
        gogo->SetPriority(priority);
        ASSERT_TRUE(waitUntil([&] { return frames().size() > before + 1; }));
    }
    gogo->AbortEncode();
    ASSERT_TRUE(log.waitForFinish());
    std::set<int32_t> threads;
    for (const GogoDoubleCall &frame : frames())
        threads.insert(frame.thread);
    EXPECT_EQ(threads.size(), 1u);
}

}  // namespace
}  // namespace encodertest
