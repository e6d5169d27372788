/*
 * Runs whole encodes of a TGogoTea component against the scripted library double and compares
 * three things: the notices raised, the component's state afterwards and the calls the double
 * logged. A test scripts the double, attaches an EventLog, starts the encode and then spins the
 * event loop, because the worker's notices reach the component through that loop. The log has to
 * be attached before the start, or early notices would be missed. One test drives TEncodeThread
 * directly, to look at the worker's own floating-point state.
 */
#include "EncoderTestSupport.h"

#include "EncodeThread.h"
#include "ThreadScheduling.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace encodertest {
namespace {

using GogoTeaEncode = EncoderTest;

// A total and a progress interval, both in frames. The total need not be a multiple of the
// interval: 250 with 100 gives notices at 0, 100, 200 and 250, while 1000 with 100 must give the
// last one once, not twice.
struct ProgressCase {
    int total;
    int interval;
};

class ProgressSequence : public EncoderTest, public ::testing::WithParamInterface<ProgressCase> {};

// The double ends the encode on call number `total` of MPGE_processFrame, so the call count must
// equal the total exactly: one more would mean a frame asked for after the end. The state is read
// after the finish notice, when the component must already be idle again.
TEST_P(ProgressSequence, FromZeroEveryIntervalToTheTotal)
{
    const ProgressCase &param = GetParam();
    gogoDouble_setFrameTotal(param.total);
    gogo->SetFrequency(param.interval);
    EventLog log(*gogo);
    gogo->StartEncode();
    EXPECT_TRUE(gogo->IsEncoding());
    ASSERT_TRUE(log.waitForFinish());

    EXPECT_EQ(log.events(), completedEncode(param.total, param.interval));
    EXPECT_FALSE(gogo->IsEncoding());
    EXPECT_EQ(gogo->EncodeResult(), 0);
    EXPECT_EQ(countCalls("MPGE_processFrame"), param.total);
    EXPECT_EQ(countCalls("MPGE_closeCoder"), 1);
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);
}

INSTANTIATE_TEST_SUITE_P(GogoTeaEncode, ProgressSequence,
                         ::testing::Values(ProgressCase{1000, 100}, ProgressCase{1000, 1}, ProgressCase{250, 100}));

// One way for a frame to fail and the error code the component must report. The first case returns
// 5 from frame 3. The second returns no error code but throws inside frame 1, which must surface
// as error 10.
struct FailureCase {
    int failingFrame;
    int32_t code;
    const char *throwIn;
    int expected;
};

class FrameFailures : public EncoderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FrameFailures, ErrorThenFinishAborted)
{
    const FailureCase &param = GetParam();
    gogoDouble_setFrameTotal(1000);
    gogoDouble_setFrameError(param.failingFrame, param.code);
    gogoDouble_setThrowIn(param.throwIn);
    // With a notice after each frame, the event list shows exactly how many frames succeeded
    // before the failure.
    gogo->SetFrequency(1);
    EventLog log(*gogo);
    gogo->StartEncode();
    ASSERT_TRUE(log.waitForFinish());

    // Frames count from 1 and the opening notice is 0, so a failure in frame 3 leaves progress 0,
    // 1 and 2, then "error 5" and "finish true". A failed encode finishes as aborted, and the
    // library is still ended once.
    std::vector<std::string> expected;
    for (int frame = 0; frame < param.failingFrame; ++frame)
        expected.push_back("progress " + std::to_string(frame) + "/1000");
    expected.push_back("error " + std::to_string(param.expected));
    expected.push_back("finish true");
    EXPECT_EQ(log.events(), expected);
    EXPECT_EQ(gogo->EncodeResult(), GetParam().expected);
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);
}

INSTANTIATE_TEST_SUITE_P(GogoTeaEncode, FrameFailures,
                         ::testing::Values(FailureCase{3, 5, "", 5}, FailureCase{1, 0, "MPGE_processFrame", 10}));

// The opening notice stands alone because the abort arrives before frame 100, where the next
// progress is due. Each frame pauses 200 microseconds, so that point is at least 20 ms away. An
// abort is no error: the result stays 0.
TEST_F(GogoTeaEncode, AbortClosesAfterTheFrameUnderWay)
{
    EventLog log(*gogo);
    startEndlessEncode();
    ASSERT_TRUE(waitUntil([&] { return !log.events().empty(); }));
    gogo->AbortEncode();
    ASSERT_TRUE(log.waitForFinish());

    EXPECT_EQ(log.events(), (std::vector<std::string>{"progress 0/1073741824", "finish true"}));
    EXPECT_EQ(gogo->EncodeResult(), 0);
    EXPECT_FALSE(gogo->IsEncoding());
    const std::vector<GogoDoubleCall> calls = loggedCalls();
    // Guards the index size() - 2 below, which would wrap around on a shorter log.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_STREQ(calls[calls.size() - 2].entry, "MPGE_closeCoder");
    EXPECT_STREQ(calls.back().entry, "MPGE_endCoder");
}

TEST_F(GogoTeaEncode, AbortWhileIdleDoesNothing)
{
    gogo->AbortEncode();
    // Three frames are fewer than the interval, so only 0/3 and 3/3 are reported before the
    // finish.
    gogoDouble_setFrameTotal(3);
    EventLog log(*gogo);
    gogo->StartEncode();
    ASSERT_TRUE(log.waitForFinish());
    // A stray abort would have ended this encode early or added a finish.
    EXPECT_EQ(log.events(), completedEncode(3, 100));
}

// At 500 microseconds a frame, 200 frames last at least 100 ms, so the second start meets a
// running encode. The single MPGE_initializeWork shows that the refused start never got as far as
// the library.
TEST_F(GogoTeaEncode, SecondStartIsRefusedAndTheFirstGoesOn)
{
    gogoDouble_setFrameTotal(200);
    gogoDouble_setPause("MPGE_processFrame", 500);
    EventLog log(*gogo);
    gogo->StartEncode();
    expectGogoError([&] { gogo->StartEncode(); }, BusyMessage);
    ASSERT_TRUE(log.waitForFinish());
    EXPECT_EQ(log.events(), completedEncode(200, 100));
    EXPECT_EQ(countCalls("MPGE_initializeWork"), 1);
}

TEST_F(GogoTeaEncode, DestructionDuringAnEncodeClosesWithoutFinish)
{
    EventLog log(*gogo);
    startEndlessEncode();
    ASSERT_TRUE(waitUntil([&] { return countCalls("MPGE_processFrame") > 0; }));
    // Destroying the component has to stop the worker and close the library before it returns; the
    // events are then processed so that a finish notice still queued would show up in the log.
    gogo.reset();
    QCoreApplication::processEvents();

    EXPECT_FALSE(log.finished());
    EXPECT_EQ(countCalls("MPGE_closeCoder"), 1);
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);
    EXPECT_STREQ(loggedCalls().back().entry, "MPGE_endCoder");
}

// OnFinish must be raised when the component is already idle, since the handler changes both file
// names and starts again, which a busy component refuses.
TEST_F(GogoTeaEncode, NextEncodeStartsInsideOnFinish)
{
    gogoDouble_setFrameTotal(5);
    EventLog log(*gogo);
    // Keeps the log's own handler, so that the replacement below can still record each finish.
    const TGogoTeaFinishEncode record = gogo->OnFinish;
    int finishes = 0;
    gogo->OnFinish = [&](TGogoTea *sender, bool aborted) {
        record(sender, aborted);
        // Only the first finish starts another encode; otherwise the chain would never end.
        if (++finishes == 1) {
            sender->SetSourceFile(QStringLiteral("second.wav"));
            sender->SetDestinationFile(QStringLiteral("second.mp3"));
            sender->StartEncode();
        }
    };
    gogo->SetSourceFile(QStringLiteral("first.wav"));
    gogo->StartEncode();
    ASSERT_TRUE(waitUntil([&] { return finishes == 2; }));

    std::vector<std::string> expected = completedEncode(5, 100);
    // A separate copy is needed because a vector must not be given a range of itself to insert.
    const std::vector<std::string> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(log.events(), expected);
    // Equal events would also come from encoding the first file twice, so the name given to the
    // library is checked as well.
    const std::vector<GogoDoubleCall> inputs = callsTo("MPGE_setConfigure");
    const auto second = std::find_if(inputs.begin(), inputs.end(), [](const GogoDoubleCall &call) {
        return call.item == 1 && std::string(call.text) == "second.wav";
    });
    EXPECT_NE(second, inputs.end());
}

// Top-level library calls (the input callback runs inside a frame).
std::vector<GogoDoubleCall> libraryCalls()
{
    // Callbacks are dropped because they nest inside a frame and would look like overlaps. Sorting
    // by `begin` lets neighbours be compared whatever order the calls were logged in.
    std::vector<GogoDoubleCall> calls = loggedCalls();
    std::erase_if(calls, [](const GogoDoubleCall &call) { return std::string(call.entry) == "GogoInputCallback"; });
    std::sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) { return a.begin < b.begin; });
    return calls;
}

// The close is stretched to 50 ms so that a restart which did not wait for it would overlap it.
// Starting from inside OnError must work, yet the new encode may touch the library only after the
// old one has ended it.
TEST_F(GogoTeaEncode, RestartFromOnErrorComesAfterTheClose)
{
    gogoDouble_setFrameTotal(4);
    gogoDouble_setFrameError(1, 5);
    gogoDouble_setPause("MPGE_closeCoder", 50000);
    EventLog log(*gogo);
    // The capture copies the log's handler before the assignment replaces it. The scripted failure
    // is cleared before the restart, or the second encode would fail at frame 1 too.
    gogo->OnError = [&, record = gogo->OnError](TGogoTea *sender, int code) {
        record(sender, code);
        gogoDouble_setFrameError(0, 0);
        sender->StartEncode();
    };
    gogo->StartEncode();
    // The count keeps a wrongly delivered finish of the first encode from ending the wait:
    // progress, error and finish would make only three events.
    ASSERT_TRUE(waitUntil([&] { return log.events().size() >= 4 && log.finished(); }));
    QCoreApplication::processEvents();

    // The first encode's finish notice belongs to a replaced encode.
    EXPECT_EQ(log.events(),
              (std::vector<std::string>{"progress 0/4", "error 5", "progress 0/4", "progress 4/4", "finish false"}));
    EXPECT_EQ(gogo->EncodeResult(), 0);
    EXPECT_FALSE(gogo->IsEncoding());

    const std::vector<GogoDoubleCall> calls = libraryCalls();
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_LT(calls[i - 1].end, calls[i].begin) << calls[i - 1].entry << " overlaps " << calls[i].entry;
    const auto firstEnd = std::find_if(calls.begin(), calls.end(), [](const GogoDoubleCall &call) {
        return std::string(call.entry) == "MPGE_endCoder";
    });
    // Starts at the second entry to pass over the first encode's own MPGE_initializeWork at the
    // head of the log.
    const auto secondInit = std::find_if(calls.begin() + 1, calls.end(), [](const GogoDoubleCall &call) {
        return std::string(call.entry) == "MPGE_initializeWork";
    });
    ASSERT_NE(firstEnd, calls.end());
    ASSERT_NE(secondInit, calls.end());
    EXPECT_LT(firstEnd->end, secondInit->begin);
}

// After an error notice the worker still closes the library. The window does
// not wait for that: the component stays busy and raises OnError with the
// finish, once the library is free again.
TEST_F(GogoTeaEncode, TheWindowNeverWaitsForTheWorkersCloseAfterAnError)
{
    gogoDouble_setFrameTotal(4);
    gogoDouble_setFrameError(1, 5);
    gogoDouble_setCloseGate(1);
    // Opens the gate after a while all the same, so that a wait would end.
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        for (int i = 0; i < 10000 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gogoDouble_setCloseGate(0);
    });
    EventLog log(*gogo);
    gogo->StartEncode();
    // The double counts a close when it begins, so this holds although the gate keeps the call
    // from returning.
    ASSERT_TRUE(waitUntil([] { return gogoDouble_closesBegun() == 1; }));
    // The error notice, posted before the close began.
    QCoreApplication::processEvents();

    // The worker has already posted its error, but the library is still closing: the component
    // must report itself busy, refuse a start and hold OnError back.
    EXPECT_TRUE(gogo->IsEncoding());
    expectGogoError([&] { gogo->StartEncode(); }, BusyMessage);
    EXPECT_EQ(log.events(), std::vector<std::string>{"progress 0/4"});
    gogoDouble_setCloseGate(0);
    ASSERT_TRUE(log.waitForFinish());
    EXPECT_EQ(log.events(), (std::vector<std::string>{"progress 0/4", "error 5", "finish true"}));
    EXPECT_EQ(gogo->EncodeResult(), 5);
    // Must come before the join, which would otherwise wait until the watchdog has counted its
    // 10000 sleeps of 1 ms.
    done = true;
    watchdog.join();
}

TEST_F(GogoTeaEncode, FramesRunWithFloatingPointTrapsMasked)
{
    // The first encode's library leaves a trap enabled, and its close even
    // faults: the worker restores its environment all the same.
    gogoDouble_setTrapInFrame(1);
    gogoDouble_setThrowIn("MPGE_closeCoder");
    EventLog log(*gogo);
    gogo->StartEncode();
    ASSERT_TRUE(log.waitForFinish());
    // A fault in the close does not turn a completed encode into a failed one: 0/1, 1/1 and
    // "finish false" are expected, and MPGE_endCoder is still called.
    EXPECT_EQ(log.events(), completedEncode(1, 100));
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);

    // Clears the log and the scripted trap and fault, so the frames checked below are those of the
    // second encode. The new EventLog takes over the handlers from the first.
    gogoDouble_reset();
    gogoDouble_setFrameTotal(3);
    EventLog second(*gogo);
    gogo->StartEncode();
    ASSERT_TRUE(second.waitForFinish());
    EXPECT_EQ(second.events(), completedEncode(3, 100));
    for (const GogoDoubleCall &frame : callsTo("MPGE_processFrame"))
        EXPECT_EQ(frame.trapsEnabled, 0);
}

TEST_F(GogoTeaEncode, WorkerReturnsToItsFloatingPointStateAfterAnEncode)
{
    // The worker starts from the state of the thread that made it (here with
    // one trap on), masks everything for the frames, and is back at that state
    // once the encode has ended, whatever the library left enabled.
    std::fenv_t callerState;
    std::fegetenv(&callerState);
    feenableexcept(FE_INVALID);
    gogoDouble_setTrapInFrame(1);
    gogoDouble_setFrameTotal(3);
    std::mutex lock;
    std::vector<int> trapsAtNotice;
    {
        TEncodeThread worker([&](const GogoMessage &notice) {
            if (notice.message == WM_GOGO_FINISH) {
                // The notice handler runs on the worker's thread, which is why fegetexcept reads
                // the worker's traps and why the list needs a lock.
                const std::lock_guard guard(lock);
                trapsAtNotice.push_back(fegetexcept());
            }
        });
        worker.PostThreadMessage(GogoMessage{WM_GOGO_START, 3, 100, 1});
        // Polled without the event loop: this thread runs with a trap on.
        const auto finished = [&] {
            const std::lock_guard guard(lock);
            return !trapsAtNotice.empty();
        };
        for (int i = 0; i < 10000 && !finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Puts this thread's own state back before the checks, so that the test framework does not run
    // with a trap enabled.
    std::fesetenv(&callerState);

    ASSERT_EQ(trapsAtNotice.size(), 1u);
    EXPECT_EQ(trapsAtNotice.front(), FE_INVALID);
    ASSERT_EQ(countCalls("MPGE_processFrame"), 3);
    // Only the first frame is checked: the double enables its trap inside each frame, so a later
    // one may begin with what an earlier one left.
    EXPECT_EQ(callsTo("MPGE_processFrame").front().trapsEnabled, 0);
}

TEST_F(GogoTeaEncode, WorkerRunsAtThePriorityAsked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "leaving SCHED_IDLE needs privilege";
    const int processNice = getpriority(PRIO_PROCESS, 0);
    // Set before the start, so that even the first frame must run at this priority. The expected
    // nice value is derived from the process's own, whatever the tests were launched with.
    gogo->SetPriority(ThreadPriorities::tpLower);
    startEndlessEncode();
    ASSERT_TRUE(waitUntil([&] { return countCalls("MPGE_processFrame") > 0; }));
    const GogoDoubleCall lower = callsTo("MPGE_processFrame").front();
    EXPECT_FALSE(lower.idlePolicy);
    EXPECT_EQ(lower.nice, ThreadPriorities::schedulingFor(ThreadPriorities::tpLower, processNice).nice);

    // Changed during the encode, at once.
    gogo->SetPriority(ThreadPriorities::tpIdle);
    // Two more frames are awaited because one may already have been under way when the priority
    // changed. With 40 calls logged, the wait ends at 42, and that call began after the change.
    const int framesBefore = countCalls("MPGE_processFrame");
    ASSERT_TRUE(waitUntil([&] { return countCalls("MPGE_processFrame") > framesBefore + 1; }));
    EXPECT_TRUE(callsTo("MPGE_processFrame").back().idlePolicy);
}

}  // namespace
}  // namespace encodertest
