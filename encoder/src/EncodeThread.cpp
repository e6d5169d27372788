#include "EncodeThread.h"

#include "GogoDefs.h"
#include "LibraryCall.h"
#include "ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <future>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto IdleWait = 100ms;
constexpr auto PauseBeforeClose = 10ms;
constexpr auto PauseAfterLastFinish = 1ms;

// The worker's own priority goes back to idle between encodes. Where the
// kernel refuses a change the worker simply runs on where it stands.
void becomeIdle()
{
    ThreadPriorities::applyThreadPriority(gettid(), ThreadPriorities::tpIdle);
}

}  // namespace

TEncodeThread::TEncodeThread(NoticePoster postNotice) : FPostNotice(std::move(postNotice))
{
    std::promise<pid_t> started;
    std::future<pid_t> threadId = started.get_future();
    FThread = std::thread([this, &started] {
        // Settled before anyone may change its priority.
        std::fegetenv(&FSavedEnvironment);
        becomeIdle();
        started.set_value(gettid());
        Execute();
    });
    FThreadId = threadId.get();
}

TEncodeThread::~TEncodeThread()
{
    Terminate();
    FThread.join();
}

void TEncodeThread::SetPriority(TThreadPriority priority)
{
    // Best effort: the kernel may refuse a raise (see ThreadPriority.h).
    ThreadPriorities::applyThreadPriority(FThreadId, priority);
}

void TEncodeThread::PostThreadMessage(const GogoMessage &message)
{
    FQueue.Post(message);
}

void TEncodeThread::Execute()
{
    while (!FTerminated) {
        while (const auto message = FQueue.Take()) {
            if (HandleMessage(*message) == Step::Quit)
                return;
        }
        if (FEncoding)
            EncodeFrame();
        else
            FQueue.WaitFor(IdleWait);
    }
    if (FEncoding) {
        EndEncode();
        // Nobody handles it: the component is being destroyed.
        Notify(WM_GOGO_FINISH, 0);
        std::this_thread::sleep_for(PauseAfterLastFinish);
    }
}

TEncodeThread::Step TEncodeThread::HandleMessage(const GogoMessage &message)
{
    switch (message.message) {
    case WM_GOGO_START:
        if (!FEncoding)
            Start(message);
        break;
    case WM_GOGO_ABORT:
        if (FEncoding) {
            EndEncode();
            Notify(WM_GOGO_FINISH, -1);
        }
        break;
    case WM_GOGO_QUIT:
        if (FEncoding)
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
    FProgressInterval = std::max<intptr_t>(message.lParam, 1);
    FFrameTotal = message.wParam;
    FSerial = message.serial;
    FFrameCounter = 0;
    FEncoding = true;
    // The library's frames run with every floating-point exception masked.
    std::fenv_t discarded;
    std::feholdexcept(&discarded);
    Notify(WM_GOGO_PROGRESS, 0, FFrameTotal);
}

void TEncodeThread::EncodeFrame()
{
    const int32_t result = CallCountingFault(GogoDefs::MPGE_processFrame);
    ++FFrameCounter;
    if (result == GOGO_OK) {
        if (FFrameCounter % FProgressInterval == 0)
            Notify(WM_GOGO_PROGRESS, FFrameCounter, FFrameTotal);
        return;
    }
    if (result == GOGO_END) {
        Notify(WM_GOGO_INPUTEND, 0);
        Notify(WM_GOGO_PROGRESS, FFrameTotal, FFrameTotal);
    } else {
        Notify(WM_GOGO_ERROR, result);
        FEncoding = false;
    }
    std::this_thread::sleep_for(PauseBeforeClose);
    EndEncode();
    Notify(WM_GOGO_FINISH, result == GOGO_END ? 0 : -1);
    FFrameCounter = 0;
}

void TEncodeThread::EndEncode()
{
    CloseLibrary();
    becomeIdle();
    FEncoding = false;
    // Last: from here on the user-interface thread may ready the library again.
    FLibraryHold.Release();
}

void TEncodeThread::CloseLibrary()
{
    // Their results are not looked at, and a fault inside either counts no
    // more than a result would: the worker stays able to take the next start.
    CallCountingFault(GogoDefs::MPGE_closeCoder);
    CallCountingFault(GogoDefs::MPGE_endCoder);
    std::fesetenv(&FSavedEnvironment);
}

void TEncodeThread::Notify(uint32_t notice, intptr_t wParam, intptr_t lParam)
{
    FPostNotice(GogoMessage{notice, wParam, lParam, FSerial});
}
