#include "HeapReuse.h"

#include <malloc.h>

namespace {

constexpr int kLargestHeapBlock = 4 << 20;
constexpr int kKeptAtTop = 16 << 20;

}  // namespace

void keepFreedHeapForReuse()
{
    // Fixed values also stop glibc from moving the thresholds on its own.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptAtTop);
}
