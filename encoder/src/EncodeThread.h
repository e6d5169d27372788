#pragma once

// TEncodeThread: the component's worker. Idles until a start message comes,
// then encodes frame after frame with MPGE_processFrame, looking at its queue
// between frames for an abort or quit, and posts progress, error and finish
// notices. The library has been readied by PrepareEncode before the start.

#include "GogoMessages.h"
#include "LibraryHold.h"
#include "ThreadMessageQueue.h"
#include "ThreadPriority.h"

#include <atomic>
#include <cfenv>
#include <functional>
#include <thread>

#include <sys/types.h>

class TEncodeThread {
public:
    using NoticePoster = std::function<void(const GogoMessage &notice)>;

    // Starts the worker; returns once it runs. `postNotice` is called on the
    // worker and must not wait for the notice to be handled.
    explicit TEncodeThread(NoticePoster postNotice);
    // Marks the worker terminated and waits for it to end.
    ~TEncodeThread();

    TEncodeThread(const TEncodeThread &) = delete;
    TEncodeThread &operator=(const TEncodeThread &) = delete;

    void PostThreadMessage(const GogoMessage &message);
    void Terminate() { FTerminated = true; }
    pid_t ThreadId() const { return FThreadId; }
    // From the user-interface thread: the worker's scheduling from now on.
    void SetPriority(TThreadPriority priority);
    LibraryHold &Library() { return FLibraryHold; }

private:
    enum class Step { Continue, Quit };

    void Execute();
    Step HandleMessage(const GogoMessage &message);
    void Start(const GogoMessage &message);
    void EncodeFrame();
    void EndEncode();
    void CloseLibrary();
    void Notify(uint32_t notice, intptr_t wParam, intptr_t lParam = 0);

    NoticePoster FPostNotice;
    ThreadMessageQueue FQueue;
    LibraryHold FLibraryHold;
    std::atomic<bool> FTerminated{false};
    pid_t FThreadId = 0;

    // Worker-only state.
    std::fenv_t FSavedEnvironment{};
    bool FEncoding = false;
    intptr_t FFrameTotal = 0;
    intptr_t FFrameCounter = 0;
    intptr_t FProgressInterval = 1;
    uint64_t FSerial = 0;

    std::thread FThread;  // started by the constructor, once all above exists
};
