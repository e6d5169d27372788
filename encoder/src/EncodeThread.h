#pragma once

// TEncodeThread: the component's worker. Idles until a start message comes,
// then encodes frame after frame with MPGE_processFrame, looking at its queue
// between frames for an abort or quit, and posts progress, error and finish
// notices. The library has been readied by PrepareEncode before the start.
//
// The worker runs on one OS thread at a time, but not always the same one: to
// raise its priority on an ordinary account it moves to a fresh thread between
// frames (see ThreadRelay). Everything below but the queue and the terminated
// mark belongs to the thread running it at the time.

#include "GogoMessages.h"
#include "ThreadMessageQueue.h"
#include "ThreadPriority.h"
#include "ThreadRelay.h"

#include <atomic>
#include <cfenv>
#include <functional>

class TEncodeThread {
public:
    using NoticePoster = std::function<void(const GogoMessage &notice)>;

    // What every thread of the worker is called, as tools list them.
    static constexpr const char *ThreadName = "gogo worker";

    // Starts the worker at tpIdle. `postNotice` is called on the worker and
    // must not wait for the notice to be handled.
    explicit TEncodeThread(NoticePoster postNotice);
    // Marks the worker terminated and waits for every thread it ran on.
    ~TEncodeThread();

    TEncodeThread(const TEncodeThread &) = delete;
    TEncodeThread &operator=(const TEncodeThread &) = delete;

    void PostThreadMessage(const GogoMessage &message);
    void Terminate() { terminated_ = true; }
    // From the user-interface thread: the worker's scheduling from now on,
    // also during an encode. Returns without waiting for a frame.
    void SetPriority(TThreadPriority priority);

private:
    enum class Step { Continue, Quit };

    ThreadRelay::LegEnd RunLeg();
    ThreadRelay::LegEnd Execute();
    Step HandleMessage(const GogoMessage &message);
    void Start(const GogoMessage &message);
    void EncodeFrame();
    void EndEncode();
    void CloseLibrary();
    void Notify(uint32_t notice, intptr_t wParam, intptr_t lParam = 0);

    NoticePoster postNotice_;
    ThreadMessageQueue queue_;
    std::atomic<bool> terminated_{false};

    // The running thread's own floating-point environment, taken when it got
    // the worker.
    std::fenv_t savedEnvironment_{};
    bool encoding_ = false;
    intptr_t FFrameTotal = 0;
    intptr_t frameCounter_ = 0;
    intptr_t progressInterval_ = 1;
    uint64_t serial_ = 0;

    ThreadRelay relay_;  // starts the first thread, once all above exists
};
