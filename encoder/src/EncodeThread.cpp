#include "EncodeThread.h"

#include "GogoDefs.h"
#include "LibraryCall.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto IdleWait = 100ms;
constexpr auto PauseAfterLastFinish = 1ms;

// The library runs with every floating-point exception masked, from the start
// of an encode to its close.
void maskExceptions()
{
    std::fenv_t discarded;
    std::feholdexcept(&discarded);
}

}  // namespace

TEncodeThread::TEncodeThread(NoticePoster postNotice)
    : postNotice_(std::move(postNotice))
    , relay_(
          ThreadName, [this] { return RunLeg(); }, [this] { queue_.wake(); }, ThreadPriorities::tpIdle)
{}

TEncodeThread::~TEncodeThread()
{
    Terminate();
    // relay_, the last member, goes first and waits for the threads.
}

void TEncodeThread::SetPriority(TThreadPriority priority)
{
    relay_.setPriority(priority);
}

void TEncodeThread::PostThreadMessage(const GogoMessage &message)
{
    queue_.post(message);
}

ThreadRelay::LegEnd TEncodeThread::RunLeg()
{
    // The environment is per thread: each one masks for itself and leaves
    // with what it came with.
    std::fegetenv(&savedEnvironment_);
    if (encoding_)
        maskExceptions();
    const ThreadRelay::LegEnd end = Execute();
    if (end == ThreadRelay::LegEnd::HandOver && encoding_)
        std::fesetenv(&savedEnvironment_);
    return end;
}

ThreadRelay::LegEnd TEncodeThread::Execute()
{
    while (!terminated_) {
        while (const auto message = queue_.take()) {
            if (HandleMessage(*message) == Step::Quit)
                return ThreadRelay::LegEnd::Finish;
        }
        // No frame is under way: the library may change threads here.
        if (relay_.handOverDue())
            return ThreadRelay::LegEnd::HandOver;
        if (encoding_)
            EncodeFrame();
        else
            queue_.waitFor(IdleWait);
    }
    if (encoding_) {
        EndEncode();
        // Nobody handles it: the component is being destroyed.
        Notify(WM_GOGO_FINISH, 0);
        std::this_thread::sleep_for(PauseAfterLastFinish);
    }
    return ThreadRelay::LegEnd::Finish;
}

TEncodeThread::Step TEncodeThread::HandleMessage(const GogoMessage &message)
{
    switch (message.message) {
    case WM_GOGO_START:
        if (!encoding_)
            Start(message);
        break;
    case WM_GOGO_ABORT:
        if (encoding_) {
            EndEncode();
            Notify(WM_GOGO_FINISH, -1);
        }
        break;
    case WM_GOGO_QUIT:
        if (encoding_)
            EndEncode();
        return Step::Quit;
    default:
        // Not ours: dropped.
        break;
    }
    return Step::Continue;
}

void TEncodeThread::Start(const GogoMessage &message)
{
    progressInterval_ = std::max<intptr_t>(message.lParam, 1);
    FFrameTotal = message.wParam;
    serial_ = message.serial;
    frameCounter_ = 0;
    encoding_ = true;
    maskExceptions();
    Notify(WM_GOGO_PROGRESS, 0, FFrameTotal);
}

void TEncodeThread::EncodeFrame()
{
    // Again for each frame: the frame before may have enabled a trap.
    maskExceptions();
    const int32_t result = CallCountingFault(GogoDefs::MPGE_processFrame);
    ++frameCounter_;
    if (result == GOGO_OK) {
        if (frameCounter_ % progressInterval_ == 0)
            Notify(WM_GOGO_PROGRESS, frameCounter_, FFrameTotal);
        return;
    }
    if (result == GOGO_END) {
        Notify(WM_GOGO_INPUTEND, 0);
        Notify(WM_GOGO_PROGRESS, FFrameTotal, FFrameTotal);
    } else {
        Notify(WM_GOGO_ERROR, result, libraryErrorCause());
        encoding_ = false;
    }
    // No pause here: the notices keep their order without one, and a batch
    // of short files would wait it out once a file.
    EndEncode();
    Notify(WM_GOGO_FINISH, result == GOGO_END ? 0 : -1);
    frameCounter_ = 0;
}

void TEncodeThread::EndEncode()
{
    CloseLibrary();
    relay_.becomeIdle();
    encoding_ = false;
}

void TEncodeThread::CloseLibrary()
{
    // Their results are not looked at, and a fault inside either counts no
    // more than a result would: the worker stays able to take the next start.
    CallCountingFault(GogoDefs::MPGE_closeCoder);
    CallCountingFault(GogoDefs::MPGE_endCoder);
    std::fesetenv(&savedEnvironment_);
}

void TEncodeThread::Notify(uint32_t notice, intptr_t wParam, intptr_t lParam)
{
    postNotice_(GogoMessage{notice, wParam, lParam, serial_});
}
