#include "SystemInfo.h"

#include "gogo.h"

#include <lame/lame.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace gogo {
namespace {

uint32_t readProcessorUnits()
{
    uint32_t units = 0;
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        if (edx & bit_MMX)
            units |= GOGO_UNIT_MMX;
        if (edx & bit_SSE)
            units |= GOGO_UNIT_KNI;
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx)) {
        if (edx & bit_3DNOW)
            units |= GOGO_UNIT_3DNOW;
        if (edx & bit_3DNOWP)
            units |= GOGO_UNIT_EX_3DNOW;
    }
#endif
    return units;
}

}  // namespace

uint32_t processorUnits()
{
    // Asked for at every file; in a virtual machine each cpuid leaves the
    // guest, and the answer never changes.
    static const uint32_t units = readProcessorUnits();
    return units;
}

std::string versionText()
{
    return std::string("Wavforge libgogo 2.30 (LAME ") + get_lame_version() + ")";
}

}  // namespace gogo
