#pragma once

#include "RiffWalker.h"

namespace gogo {

// Linear PCM as it lies in the source: interleaved, little-endian. The WAV
// walker's, so that memory input and files describe samples alike.
using platform::PcmFormat;

}  // namespace gogo
