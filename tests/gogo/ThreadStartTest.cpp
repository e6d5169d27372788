// A parallel encode whose threads cannot all start (a thread or pids limit)
// goes on with those that did, or on one encoder; it never ends the process.
// This binary stands in for pthread_create to refuse some starts.
#include "GogoTestSupport.h"
#include "Mp3Decoder.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

using namespace gogotest;

namespace {

std::atomic<int> startsAllowed{-1};  // thread starts left before they are refused; -1: no limit

}  // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg)
{
    static auto *const real = reinterpret_cast<int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *)>(
        ::dlsym(RTLD_NEXT, "pthread_create"));
    int left = startsAllowed.load();
    while (left >= 0) {
        if (left == 0)
            return EAGAIN;
        if (startsAllowed.compare_exchange_weak(left, left - 1))
            break;
    }
    return real(thread, attr, start, arg);
}

namespace {

class ThreadStartTest : public GogoTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        startsAllowed = -1;
        GogoTest::TearDown();
    }
};

TEST_P(ThreadStartTest, RefusedThreadsLeaveAWholeFileAndNothingElse)
{
    writeFile(path("in.wav"), toneWav(SampleCoding{}, 10 * 44100, 440.0));
    std::vector<Item> items = fileItems(path("in.wav"), path("out.mp3"));
    items.push_back({GOGO_ITEM_PROCESSORS, 3});

    startsAllowed = GetParam();
    const EncodeOutcome outcome = runEncode(items);
    startsAllowed = -1;

    EXPECT_EQ(outcome.lastResult, GOGO_END);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.wav", "out.mp3"}));
    EXPECT_EQ(decodeMp3(readFile(path("out.mp3"))).frames(), 10u * 44100);
}

// No chunk thread starts; one of three does.
INSTANTIATE_TEST_SUITE_P(StartsAllowed, ThreadStartTest, ::testing::Values(0, 1));

}  // namespace
