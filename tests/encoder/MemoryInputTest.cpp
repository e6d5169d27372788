/*
 * Checks input that is fed from memory, first the InputRing alone and then a component in _MEMORY
 * mode. Bytes enter through AppendInput and leave through GogoInputCallback, which waits while it
 * holds less than a full block and the input is still open. EndInput lets the remainder out padded
 * with zeros, after which the callback answers 1 for no more input. An abort or the destruction of
 * the component must also release a waiting callback.
 */
#include "EncoderTestSupport.h"

#include "InputRing.h"

#include <QCoreApplication>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>

namespace encodertest {
namespace {

// The values wrap from 255 to 0, so longer runs repeat every 256 bytes. A `first` other than 0
// helps to tell data from zero padding.
std::vector<uint8_t> counting(size_t size, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class InputRingTest : public ::testing::Test {
protected:
    void SetUp() override { ring.reset(); }

    // Brings reading and writing to `position` the way a feed does: bytes in, bytes out.
    void passThrough(uint32_t position)
    {
        // The position must stay below the ring's size, as the bytes are appended in one go. It
        // counts from 0, where the reset in SetUp leaves the ring.
        std::vector<uint8_t> bytes(position);
        ASSERT_EQ(ring.append(bytes.data(), position), static_cast<int64_t>(position));
        ASSERT_TRUE(ring.readExact(bytes.data(), static_cast<int>(position)));
    }

    InputRing ring;
};

TEST_F(InputRingTest, ReadsWrapAtTheEnd)
{
    // Stops 16 bytes before the end, so 32 more bytes split into 16 at the end and 16 at the
    // start, and both positions finish at 0x10.
    passThrough(0xFFFF0);
    const std::vector<uint8_t> in = counting(32);
    ASSERT_EQ(ring.append(in.data(), 32), 32);
    ASSERT_EQ(ring.writePos(), 0x00010u);
    EXPECT_EQ(ring.available(), 32u);
    std::vector<uint8_t> out(32);
    EXPECT_TRUE(ring.readExact(out.data(), 32));
    EXPECT_EQ(ring.readPos(), 0x00010u);
    EXPECT_EQ(ring.available(), 0u);
}

TEST_F(InputRingTest, BytesComeOutAsTheyWentInAcrossTheEnd)
{
    passThrough(0xFFFF0);
    const std::vector<uint8_t> in = counting(32);
    EXPECT_EQ(ring.append(in.data(), 32), 32);
    EXPECT_EQ(ring.writePos(), 0x00010u);
    std::vector<uint8_t> out(32);
    EXPECT_TRUE(ring.readExact(out.data(), 32));
    EXPECT_EQ(out, in);
}

// An append takes what fits and returns that count: Size - 1 on an empty ring, 0 on a full one,
// and 10 of 100 once 10 bytes have been read.
TEST_F(InputRingTest, HoldsOneByteLessThanItsSize)
{
    const std::vector<uint8_t> in(InputRing::Size, 7);
    EXPECT_EQ(ring.append(in.data(), InputRing::Size), InputRing::Size - 1);
    EXPECT_EQ(ring.append(in.data(), 1), 0);
    std::vector<uint8_t> out(10);
    EXPECT_TRUE(ring.readExact(out.data(), 10));
    EXPECT_EQ(ring.append(in.data(), 100), 10);
}

TEST_F(InputRingTest, ExactReadTakesAllOrNothing)
{
    const std::vector<uint8_t> in = counting(10);
    ring.append(in.data(), 10);
    // The 0xEE filling shows that a refused read leaves the destination untouched. Lengths of zero
    // or less succeed and consume nothing.
    std::vector<uint8_t> out(11, 0xEE);
    EXPECT_FALSE(ring.readExact(out.data(), 11));
    EXPECT_EQ(out, std::vector<uint8_t>(11, 0xEE));
    EXPECT_TRUE(ring.readExact(out.data(), 0));
    EXPECT_TRUE(ring.readExact(out.data(), -1));
    EXPECT_EQ(ring.available(), 10u);
}

TEST_F(InputRingTest, PaddedReadFillsWithZeros)
{
    const std::vector<uint8_t> in = counting(4, 1);
    ring.append(in.data(), 4);
    std::vector<uint8_t> out(6, 0xEE);
    // Returns the number of real bytes, 4, not the 6 written.
    EXPECT_EQ(ring.readPadded(out.data(), 6), 4);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(ring.readPadded(out.data(), 0), 0);
}

// Prepares the component without starting it, so a test can append input and call the callback
// itself, with no worker pulling bytes at the same time.
class GogoTeaMemoryInput : public EncoderTest {
protected:
    void SetUp() override
    {
        EncoderTest::SetUp();
        gogo->SetEncodeMode(TGogoTea::_MEMORY);
        gogo->PrepareEncode();
    }

    void append(const std::vector<uint8_t> &bytes)
    {
        ASSERT_EQ(gogo->AppendInput(bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
    }
};

TEST_F(GogoTeaMemoryInput, CallbackWaitsThenPadsTheLastBlock)
{
    const std::vector<uint8_t> held = counting(1000);
    append(held);
    std::vector<uint8_t> block(4608, 0xEE);
    // Runs on a thread of its own because the call blocks: 1000 bytes are held and 4608 are asked
    // for. Still waiting after 50 ms is what the next check expects.
    auto pending = std::async(std::launch::async, [&] { return GogoInputCallback(block.data(), 4608); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    gogo->EndInput();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The padded block still counts as input and answers 0, with 1000 real bytes and 3608 zeros.
    // Only the call after it reports the end.
    EXPECT_EQ(pending.get(), 0);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), block.begin()));
    EXPECT_EQ(std::count(block.begin() + 1000, block.end(), 0), 3608);
    EXPECT_EQ(GogoInputCallback(block.data(), 4608), 1);
}

// Outside memory mode an exact read reports success and a padded read reports 0 bytes, and neither
// writes to the buffer.
TEST_F(GogoTeaMemoryInput, OtherModesReadNothing)
{
    gogoDouble_reset();
    TGogoTea fileMode;
    uint8_t byte = 0xEE;
    EXPECT_TRUE(fileMode.ReadInputExact(&byte, 1));
    EXPECT_EQ(fileMode.ReadInputPadded(&byte, 1), 0);
    EXPECT_EQ(byte, 0xEE);
}

// The 10000 bytes leave as 4608, 4608 and 784, the last block padded with 3824 zeros. The fourth
// callback answers 1, which completes the encode long before the scripted frame total.
TEST_F(GogoTeaMemoryInput, WorkerPullsUntilTheInputEnds)
{
    gogoDouble_setFrameTotal(1 << 30);
    gogoDouble_setPullBytes(4608);
    EventLog log(*gogo);
    gogo->StartEncode();
    const std::vector<uint8_t> pcm = counting(10000, 3);
    append(pcm);
    gogo->EndInput();
    ASSERT_TRUE(log.waitForFinish());

    EXPECT_EQ(log.events().back(), "finish false");
    std::vector<uint8_t> pulled(3 * 4608);
    // The double returns how many bytes were pulled in all, so equality proves exactly three
    // blocks.
    ASSERT_EQ(gogoDouble_pulledBytes(pulled.data(), pulled.size()), pulled.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), pulled.begin()));
    EXPECT_EQ(std::count(pulled.begin() + 10000, pulled.end(), 0), 3 * 4608 - 10000);
    EXPECT_EQ(callsTo("GogoInputCallback").back().result, 1);
}

// No input is ever appended, so the first frame's callback can only wait. Unless the destructor
// releases it, the worker cannot finish its frame.
TEST_F(GogoTeaMemoryInput, DestructionReleasesAWaitingCallback)
{
    gogoDouble_setFrameTotal(1 << 30);
    gogoDouble_setPullBytes(4608);
    EventLog log(*gogo);
    gogo->StartEncode();
    ASSERT_TRUE(waitUntil([&] { return !log.events().empty(); }));
    gogo.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(log.finished());
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);
}

TEST_F(GogoTeaMemoryInput, CallbackAnswersNoMoreInputWhenNothingServesIt)
{
    std::vector<uint8_t> block(16, 0xEE);
    {
        gogoDouble_reset();
        TGogoTea fileMode;  // now the active encoder
        // The callback has no argument that names a component; it asks the active one. With a
        // file-mode component active, or none at all, it must answer at once instead of waiting
        // for input, and leave the block alone.
        EXPECT_EQ(GogoInputCallback(block.data(), 16), 1);
    }
    gogo.reset();
    EXPECT_EQ(GogoInputCallback(block.data(), 16), 1);
    EXPECT_EQ(block, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(GogoTeaMemoryInput, SecondStartReachesTheRunningEncode)
{
    gogoDouble_setFrameTotal(1 << 30);
    gogoDouble_setPullBytes(4608);
    EventLog log(*gogo);
    gogo->StartEncode();
    // Exactly one block, so the worker is in a running encode and needs more input when the second
    // start arrives.
    append(counting(4608));
    ASSERT_TRUE(waitUntil([] { return countCalls("GogoInputCallback") >= 1; }));
    gogo->StartEncode();  // memory mode prepares nothing: the worker drops the start
    append(counting(100));
    gogo->EndInput();
    ASSERT_TRUE(log.waitForFinish());
    QCoreApplication::processEvents();

    // One finish and one MPGE_initializeWork show that the second start neither replaced the
    // encode nor ran after it. In file mode the same call raises the busy error.
    EXPECT_EQ(std::count(log.events().begin(), log.events().end(), "finish false"), 1);
    EXPECT_EQ(countCalls("MPGE_initializeWork"), 1);
    EXPECT_EQ(countCalls("MPGE_endCoder"), 1);
    EXPECT_FALSE(gogo->IsEncoding());
}

// An abort during memory input ends as an abort whatever amount of input has
// arrived, also when the feeder marks the end of input right after it.
struct AbortDuringInput {
    // Bytes appended before the abort: none, less than a block, exactly one block, or two blocks
    // and 100 bytes over (9316 = 2 * 4608 + 100).
    int heldBytes;
    bool endInputAfterAbort;
};

class MemoryInputAbort : public GogoTeaMemoryInput, public ::testing::WithParamInterface<AbortDuringInput> {};

TEST_P(MemoryInputAbort, EndsAsAnAbort)
{
    gogoDouble_setFrameTotal(1 << 30);
    gogoDouble_setPullBytes(4608);
    EventLog log(*gogo);
    gogo->StartEncode();
    if (GetParam().heldBytes > 0)
        append(counting(size_t(GetParam().heldBytes)));
    // Integer division: 1000 bytes give 0, so the wait below ends at once; 9316 give 2.
    const int wholeFrames = GetParam().heldBytes / 4608;
    // The whole frames are through; the next one waits for the rest.
    ASSERT_TRUE(waitUntil([&] { return countCalls("MPGE_processFrame") >= wholeFrames; }));
    // Time for the worker to get into that callback; the outcome must not
    // depend on whether it has.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The abort comes first and must win: an EndInput right after it may not turn the outcome into
    // a normal finish.
    gogo->AbortEncode();
    if (GetParam().endInputAfterAbort)
        gogo->EndInput();
    ASSERT_TRUE(log.waitForFinish());

    EXPECT_EQ(log.events().back(), "finish true");
    // An answer of 1 would let the library complete the file as if all input had been delivered,
    // so a callback released by the abort has to answer 0.
    for (const GogoDoubleCall &call : callsTo("GogoInputCallback"))
        EXPECT_EQ(call.result, 0) << "the library was told the input had ended";
    EXPECT_EQ(countCalls("MPGE_closeCoder"), 1);
}

INSTANTIATE_TEST_SUITE_P(GogoTeaMemoryInput, MemoryInputAbort,
                         ::testing::Values(AbortDuringInput{0, false}, AbortDuringInput{1000, false},
                                           AbortDuringInput{4608, false}, AbortDuringInput{9316, false},
                                           AbortDuringInput{0, true}, AbortDuringInput{1000, true},
                                           AbortDuringInput{9316, true}));

}  // namespace
}  // namespace encodertest
