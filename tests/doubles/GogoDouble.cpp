/*
 * Stands in for the encoder library with entry points that encode nothing but return scripted
 * results and log how they were called. The gogoDouble_ setters fill in the script, the MPGE_
 * functions play it, and the remaining gogoDouble_ functions hand back the log, the counters and
 * the bytes pulled from the input callback. Each entry point opens a CallScope and leaves through
 * its finish(), which adds the pause, the log entry and the exception. Script, log and counters
 * are shared by all threads under one mutex, and gogoDouble_reset() returns them to their defaults
 * between tests.
 */
#include "gogo_double.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fenv.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct UnitAnswer {
    int32_t result;
    uint32_t flags;
};

// With the defaults an encode succeeds at once: the total is 1, so the first frame already returns
// GOGO_END. Frames count from 1, so an errorFrame of 0 matches none.
struct Script {
    int32_t initializeResult = GOGO_OK;
    int32_t detectResult = GOGO_OK;
    int32_t frameTotal = 1;
    int32_t errorFrame = 0;
    int32_t errorCode = GOGO_OK;
    std::string throwIn;
    std::map<std::string, int32_t> pauses;
    int32_t versionResult = GOGO_OK;
    uint32_t versionCode = 0x0230;
    std::string versionText = "double 2.30";
    // Must never be empty, because MPGE_getUnitStates takes size() - 1 as its last index.
    std::vector<UnitAnswer> unitAnswers{{GOGO_OK, 0x2E}};
    size_t unitAnswersGiven = 0;
    uint32_t pullBytes = 0;
    bool trapInFrame = false;
    bool frameGateClosed = false;
    bool closeGateClosed = false;
};

// State of the encode under way. MPGE_initializeWork clears it, so an input callback has to be
// configured after that call.
struct Encode {
    int32_t framesDone = 0;
    GogoInputCallbackFn callback = nullptr;
};

// Guards all the variables below except the atomic clock. It is not recursive: finish() takes it
// again, so an entry point must have released it before calling finish().
std::mutex lock;
Script script;
Encode encode;
std::vector<GogoDoubleCall> calls;
std::vector<uint8_t> pulled;
// One counter stamps both beginnings and ends, which makes overlaps between threads visible: a
// call from 1 to 4 encloses another from 2 to 3.
std::atomic<uint64_t> callClock{0};
std::condition_variable gateOpened;
int32_t framesBegun = 0;
int32_t closesBegun = 0;

struct ScriptedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Logs one call from its beginning to its end and plays the scripted pause
// and exception. The result is filled in by the entry point.
class CallScope {
public:
    explicit CallScope(const char *entry) : FEntry(entry)
    {
        FCall.begin = ++callClock;
        // Taken on entry, before MPGE_processFrame may enable a trap itself, so it shows the state
        // in which the caller came.
        FCall.trapsEnabled = fegetexcept();
        FCall.idlePolicy = sched_getscheduler(0) == SCHED_IDLE;
        // On Linux the nice value belongs to the thread, hence the thread's id and not the
        // process's.
        FCall.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        FCall.thread = gettid();
        std::strncpy(FCall.entry, entry, sizeof FCall.entry - 1);
    }

    GogoDoubleCall &call() { return FCall; }

    // Entries are logged as calls end, not as they begin, so an input callback comes before the
    // frame that made it. The pause is slept without the mutex, leaving other threads free to
    // call. A call that is to throw is logged first, with the result it would have returned.
    int32_t finish(int32_t result)
    {
        int32_t pause = 0;
        bool fault = false;
        {
            const std::lock_guard guard(lock);
            const auto found = script.pauses.find(FEntry);
            pause = found == script.pauses.end() ? 0 : found->second;
            fault = script.throwIn == FEntry;
        }
        if (pause > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
        FCall.result = result;
        FCall.end = ++callClock;
        {
            const std::lock_guard guard(lock);
            calls.push_back(FCall);
        }
        if (fault)
            throw ScriptedError(FEntry + " faulted");
        return result;
    }

private:
    std::string FEntry;
    GogoDoubleCall FCall{};
};

void copyText(GogoDoubleCall &call, uintptr_t address)
{
    if (address)
        std::strncpy(call.text, reinterpret_cast<const char *>(address), GOGO_DOUBLE_TEXT_SIZE - 1);
}

int32_t pullInput(Encode &state, uint32_t count)
{
    // The filler makes bytes that the callback reports but does not write recognizable in the
    // pulled data.
    std::vector<uint8_t> bytes(count, 0xA5);
    CallScope scope("GogoInputCallback");
    scope.call().value1 = count;
    // The mutex is not held here, so the callback may block or use the double's own functions.
    const int32_t result = state.callback(bytes.data(), count);
    if (result == 0) {
        const std::lock_guard guard(lock);
        pulled.insert(pulled.end(), bytes.begin(), bytes.end());
    }
    return scope.finish(result);
}

}  // namespace

extern "C" {

int32_t MPGE_initializeWork(void)
{
    CallScope scope("MPGE_initializeWork");
    int32_t result;
    {
        const std::lock_guard guard(lock);
        encode = Encode{};
        result = script.initializeResult;
    }
    return scope.finish(result);
}

int32_t MPGE_setConfigure(uint32_t item, uint32_t value1, uintptr_t value2)
{
    CallScope scope("MPGE_setConfigure");
    GogoDoubleCall &call = scope.call();
    call.item = item;
    call.value1 = value1;
    call.value2 = value2;
    const bool memoryInput = item == GOGO_ITEM_INPUT && value1 == GOGO_INPUT_MEMORY;
    // Only for these items is value2 followed as an address; for others it is merely logged as a
    // number.
    if (memoryInput) {
        call.memory = *reinterpret_cast<const GogoMemoryInput *>(value2);
        const std::lock_guard guard(lock);
        encode.callback = call.memory.callback;
    } else if (item == GOGO_ITEM_INPUT || item == GOGO_ITEM_OUTPUT || item == GOGO_ITEM_TAG_FIELD) {
        copyText(call, value2);
    }
    return scope.finish(GOGO_OK);
}

int32_t MPGE_getConfigure(uint32_t item, void *value)
{
    CallScope scope("MPGE_getConfigure");
    scope.call().item = item;
    if (item == GOGO_ITEM_FRAME_TOTAL) {
        const std::lock_guard guard(lock);
        *static_cast<int32_t *>(value) = script.frameTotal;
    }
    return scope.finish(GOGO_OK);
}

int32_t MPGE_detectConfigure(void)
{
    CallScope scope("MPGE_detectConfigure");
    int32_t result;
    {
        const std::lock_guard guard(lock);
        result = script.detectResult;
    }
    return scope.finish(result);
}

int32_t MPGE_processFrame(void)
{
    CallScope scope("MPGE_processFrame");
    Encode state;
    uint32_t pullBytes;
    int32_t frame;
    {
        std::unique_lock guard(lock);
        // Counted before the gate, so a test can wait until a call is really held there. The wait
        // gives up the mutex, which lets the test open the gate.
        ++framesBegun;
        gateOpened.wait(guard, [] { return !script.frameGateClosed; });
        frame = ++encode.framesDone;
        state = encode;
        pullBytes = script.pullBytes;
        // Applies to the calling thread and stays on after the return, so the caller's own
        // division by zero would then trap too.
        if (script.trapInFrame)
            feenableexcept(FE_DIVBYZERO);
    }
    // An answer of 1 from the callback ends the encode before the scripted error or total is
    // considered.
    if (state.callback && pullBytes > 0 && pullInput(state, pullBytes) == 1)
        return scope.finish(GOGO_END);
    int32_t result = GOGO_OK;
    {
        const std::lock_guard guard(lock);
        // The error is tested first, so it wins on the last frame as well. With a total of 3 and
        // no error, frames 1 and 2 return GOGO_OK and frame 3 GOGO_END.
        if (frame == script.errorFrame)
            result = script.errorCode;
        else if (frame >= script.frameTotal)
            result = GOGO_END;
    }
    return scope.finish(result);
}

int32_t MPGE_closeCoder(void)
{
    CallScope scope("MPGE_closeCoder");
    {
        std::unique_lock guard(lock);
        ++closesBegun;
        gateOpened.wait(guard, [] { return !script.closeGateClosed; });
    }
    return scope.finish(GOGO_OK);
}

int32_t MPGE_endCoder(void)
{
    CallScope scope("MPGE_endCoder");
    return scope.finish(GOGO_OK);
}

int32_t MPGE_getUnitStates(uint32_t *flags)
{
    CallScope scope("MPGE_getUnitStates");
    UnitAnswer answer;
    {
        const std::lock_guard guard(lock);
        // Answers are given in order and the last one repeats: two answers A and B give A, B, B
        // and so on.
        const size_t index = std::min(script.unitAnswersGiven++, script.unitAnswers.size() - 1);
        answer = script.unitAnswers[index];
    }
    if (answer.result == GOGO_OK)
        *flags = answer.flags;
    return scope.finish(answer.result);
}

int32_t MPGE_getVersion(uint32_t *code, char *text512)
{
    CallScope scope("MPGE_getVersion");
    int32_t result;
    {
        const std::lock_guard guard(lock);
        result = script.versionResult;
        if (result == GOGO_OK) {
            *code = script.versionCode;
            std::strncpy(text512, script.versionText.c_str(), 511);
            // strncpy adds no zero when the text fills all 511 bytes.
            text512[511] = '\0';
        }
    }
    return scope.finish(result);
}

// Opens both gates too. A call still held there goes on with the fresh script and is logged after
// the clearing, so threads should have ended before. The clock is not set back.
void gogoDouble_reset(void)
{
    {
        const std::lock_guard guard(lock);
        script = Script{};
        encode = Encode{};
        calls.clear();
        pulled.clear();
        framesBegun = 0;
        closesBegun = 0;
    }
    gateOpened.notify_all();
}

void gogoDouble_setInitializeResult(int32_t result)
{
    const std::lock_guard guard(lock);
    script.initializeResult = result;
}

void gogoDouble_setDetectResult(int32_t result)
{
    const std::lock_guard guard(lock);
    script.detectResult = result;
}

void gogoDouble_setFrameTotal(int32_t frames)
{
    const std::lock_guard guard(lock);
    script.frameTotal = frames;
}

void gogoDouble_setFrameError(int32_t frame, int32_t code)
{
    const std::lock_guard guard(lock);
    script.errorFrame = frame;
    script.errorCode = code;
}

void gogoDouble_setThrowIn(const char *entry)
{
    const std::lock_guard guard(lock);
    script.throwIn = entry ? entry : "";
}

void gogoDouble_setPause(const char *entry, int32_t microseconds)
{
    const std::lock_guard guard(lock);
    script.pauses[entry] = microseconds;
}

void gogoDouble_setVersion(int32_t result, uint32_t code, const char *text)
{
    const std::lock_guard guard(lock);
    script.versionResult = result;
    script.versionCode = code;
    script.versionText = text ? text : "";
}

// Starts again from the first answer. A count of 0 leaves a single GOGO_OK with no flags.
void gogoDouble_setUnitStates(const int32_t *results, const uint32_t *flags, int32_t count)
{
    const std::lock_guard guard(lock);
    script.unitAnswers.clear();
    for (int32_t i = 0; i < count; ++i)
        script.unitAnswers.push_back({results[i], flags[i]});
    if (script.unitAnswers.empty())
        script.unitAnswers.push_back({GOGO_OK, 0});
    script.unitAnswersGiven = 0;
}

void gogoDouble_setPullBytes(uint32_t bytesPerFrame)
{
    const std::lock_guard guard(lock);
    script.pullBytes = bytesPerFrame;
}

void gogoDouble_setTrapInFrame(int enable)
{
    const std::lock_guard guard(lock);
    script.trapInFrame = enable != 0;
}

void gogoDouble_setFrameGate(int closed)
{
    {
        const std::lock_guard guard(lock);
        script.frameGateClosed = closed != 0;
    }
    // Both gates share one condition variable, so all waiters are woken and each checks its own
    // flag.
    gateOpened.notify_all();
}

void gogoDouble_setCloseGate(int closed)
{
    {
        const std::lock_guard guard(lock);
        script.closeGateClosed = closed != 0;
    }
    gateOpened.notify_all();
}

int32_t gogoDouble_framesBegun(void)
{
    const std::lock_guard guard(lock);
    return framesBegun;
}

int32_t gogoDouble_closesBegun(void)
{
    const std::lock_guard guard(lock);
    return closesBegun;
}

int32_t gogoDouble_callCount(void)
{
    const std::lock_guard guard(lock);
    return static_cast<int32_t>(calls.size());
}

int gogoDouble_call(int32_t index, GogoDoubleCall *call)
{
    const std::lock_guard guard(lock);
    if (index < 0 || static_cast<size_t>(index) >= calls.size())
        return 0;
    *call = calls[static_cast<size_t>(index)];
    return 1;
}

// Returns the full amount even if less was copied, so a capacity of 0 asks for the size.
uint64_t gogoDouble_pulledBytes(uint8_t *destination, uint64_t capacity)
{
    const std::lock_guard guard(lock);
    std::copy_n(pulled.begin(), std::min<uint64_t>(capacity, pulled.size()), destination);
    return pulled.size();
}

}  // extern "C"
