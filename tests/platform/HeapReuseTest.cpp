// Memory kept for the next file: blocks the size of a LAME encoder's come
// from the heap, and freeing them gives nothing back to the kernel, so the
// next file's encoder lands on pages the process already has.
#include "HeapReuse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// What LAME allocates for one encoder (44.1 kHz stereo, 128 kbit/s).
constexpr std::array<std::size_t, 2> kEncoderBlocks{135 * 1024, 147 * 1024};

char *heapEnd()
{
    return static_cast<char *>(sbrk(0));
}

TEST(HeapReuse, EachFileFindsTheMemoryOfTheOneBefore)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
    keepFreedHeapForReuse();
    char *endAfterFirstFile = nullptr;
    for (int file = 0; file < 3; ++file) {
        std::array<char *, kEncoderBlocks.size()> blocks{};
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = static_cast<char *>(std::malloc(kEncoderBlocks[i]));
            ASSERT_NE(blocks[i], nullptr);
            std::memset(blocks[i], 1, kEncoderBlocks[i]);
            EXPECT_LT(blocks[i], heapEnd()) << "a mapping of its own, unmapped again at the free";
        }
        char *const endInUse = heapEnd();
        for (char *block : blocks)
            std::free(block);
        EXPECT_EQ(heapEnd(), endInUse) << "file " << file << ": the heap was cut back";
        if (file == 0)
            endAfterFirstFile = endInUse;
        EXPECT_EQ(endInUse, endAfterFirstFile) << "file " << file << " grew the heap instead of reusing it";
    }
}

}  // namespace
