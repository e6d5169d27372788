/*
 * Turns the double's call log and the component's notices into plain lists that tests can compare
 * whole. Each query copies the log afresh, so polling a count sees calls the worker has made
 * since. Notices arrive only while the event loop runs: waitUntil spins it, and EventLog stores
 * what the handlers receive, in order. The fixture resets the double before it builds a component
 * and destroys the component before the last events are processed.
 */
#include "EncoderTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <ostream>

namespace encodertest {

std::vector<GogoDoubleCall> loggedCalls()
{
    // The size is fixed once, so calls the worker logs during the copying are left for the next
    // query.
    std::vector<GogoDoubleCall> calls(static_cast<size_t>(gogoDouble_callCount()));
    for (size_t i = 0; i < calls.size(); ++i)
        gogoDouble_call(static_cast<int32_t>(i), &calls[i]);
    return calls;
}

std::vector<GogoDoubleCall> callsTo(const std::string &entry)
{
    std::vector<GogoDoubleCall> matching;
    for (const GogoDoubleCall &call : loggedCalls()) {
        if (entry == call.entry)
            matching.push_back(call);
    }
    return matching;
}

int countCalls(const std::string &entry)
{
    return static_cast<int>(callsTo(entry).size());
}

void PrintTo(const ConfigItem &item, std::ostream *out)
{
    *out << "{" << item.item << ", " << item.value1 << ", " << item.value2 << "}";
}

std::vector<ConfigItem> configuredItems()
{
    std::vector<ConfigItem> items;
    for (const GogoDoubleCall &call : callsTo("MPGE_setConfigure")) {
        // Addresses become 0 so that expected lists can be written as constants. Other values are
        // cut to 32 bits to fit ConfigItem.
        const bool carriesAddress = call.item == GOGO_ITEM_INPUT || call.item == GOGO_ITEM_OUTPUT;
        items.push_back({call.item, call.value1, carriesAddress ? 0 : static_cast<uint32_t>(call.value2)});
    }
    return items;
}

std::vector<uint32_t> configuredItemNumbers()
{
    std::vector<uint32_t> numbers;
    for (const ConfigItem &item : configuredItems())
        numbers.push_back(item.item);
    return numbers;
}

// The condition is tested before any event is handled: if it already holds, nothing is delivered.
// It is also evaluated repeatedly, and once more for the result, so it must not change anything.
bool waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The handlers hold this object's address, so it must stay in place for as long as the component
// may raise events. They replace the handlers set before.
EventLog::EventLog(TGogoTea &component)
{
    component.OnProgress = [this](TGogoTea *, int nowFrames, int allFrames) {
        FEvents.push_back("progress " + std::to_string(nowFrames) + "/" + std::to_string(allFrames));
    };
    component.OnError = [this](TGogoTea *, int code) { FEvents.push_back("error " + std::to_string(code)); };
    component.OnFinish = [this](TGogoTea *, bool aborted) {
        FEvents.push_back(aborted ? "finish true" : "finish false");
    };
}

bool EventLog::finished() const
{
    // Matches both outcomes by their prefix, and stays true from the first finish on; a test that
    // runs several encodes needs a condition of its own.
    return std::any_of(FEvents.begin(), FEvents.end(),
                       [](const std::string &event) { return event.rfind("finish", 0) == 0; });
}

bool EventLog::waitForFinish() const
{
    return waitUntil([this] { return finished(); });
}

std::vector<std::string> completedEncode(int total, int interval)
{
    const std::string of = "/" + std::to_string(total);
    std::vector<std::string> events{"progress 0" + of};
    // Stops short of the total, which is added once below. For 250 and 100 this adds 100 and 200;
    // for 1000 and 100 it ends at 900. The interval must be above zero.
    for (int frame = interval; frame < total; frame += interval)
        events.push_back("progress " + std::to_string(frame) + of);
    events.push_back("progress " + std::to_string(total) + of);
    events.push_back("finish false");
    return events;
}

void EncoderTest::SetUp()
{
    gogoDouble_reset();
    gogo = std::make_unique<TGogoTea>();
    // An idle worker starves while the machine is busy; where the kernel
    // lets it, run at the normal priority.
    gogo->SetPriority(ThreadPriorities::tpNormal);
}

void EncoderTest::TearDown()
{
    gogo.reset();
    // Nothing of a destroyed component may still arrive.
    QCoreApplication::processEvents();
}

void EncoderTest::startEndlessEncode()
{
    // 1073741824 frames of at least 200 microseconds take more than two days, so only an abort or
    // the destruction ends this encode.
    gogoDouble_setFrameTotal(1 << 30);
    gogoDouble_setPause("MPGE_processFrame", 200);
    gogo->SetSourceFile(QStringLiteral("endless.wav"));
    gogo->SetDestinationFile(QStringLiteral("endless.mp3"));
    gogo->StartEncode();
}

void expectGogoError(const std::function<void()> &action, const char *message)
{
    try {
        action();
        // Reached only if the action returned normally. An exception of another type is not caught
        // here and fails the test by itself.
        ADD_FAILURE() << "no EGogoTeaError, expected \"" << message << "\"";
    } catch (const EGogoTeaError &error) {
        EXPECT_STREQ(error.what(), message);
    }
}

}  // namespace encodertest
