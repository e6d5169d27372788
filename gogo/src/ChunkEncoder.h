#pragma once

#include "ChunkPlan.h"
#include "EncoderSettings.h"
#include "FileSource.h"

#include <atomic>

namespace gogo {

// Encodes the span's samples with an encoder of its own. `withInfoTag`: the
// encoder also writes the info tag frame (for a span from the start). Throws
// GogoError; stops early, with what it has, once `abort` is set.
EncodedChunk encodeChunk(const EncoderSettings &settings, const FileSource &source, const ChunkSpan &span,
                         bool withInfoTag, const std::atomic<bool> &abort);

}  // namespace gogo
