#pragma once

#include "EncodeJob.h"
#include "EncoderSettings.h"

#include <cstdint>
#include <memory>

namespace gogo {

// The library's one encode and the order its calls must come in. Each method
// returns a result code or throws GogoError / std::bad_alloc, which the entry
// points turn into codes.
class EncoderLibrary {
public:
    int32_t initializeWork();
    int32_t setConfigure(uint32_t item, uint32_t value1, uintptr_t value2);
    int32_t getConfigure(uint32_t item, int32_t *value) const;
    int32_t detectConfigure();
    int32_t processFrame();
    int32_t closeCoder();
    int32_t endCoder();
    // The entry points note what caused each failure, for GOGO_ITEM_ERROR_CAUSE.
    void noteFailure(int32_t cause) { lastCause_ = cause; }

private:
    enum class Phase {
        Idle,         // before initializeWork or after endCoder
        Configuring,  // taking items
        Encoding,     // detected; frames may be processed
        Finished,     // the last frame returned GOGO_END
        Failed,       // a frame failed; the output is gone
        Closed        // closeCoder done
    };

    bool detected() const;

    Phase phase_ = Phase::Idle;
    EncoderSettings settings_;
    int32_t refusedItem_ = GOGO_OK;  // first item refusal, reported by detect
    std::unique_ptr<Encode> job_;
    int32_t frameTotal_ = 0;
    int32_t lastCause_ = 0;
};

// The process-wide instance behind the entry points.
EncoderLibrary &library();

}  // namespace gogo
