#include "EncoderLibrary.h"

#include "AtomicFile.h"
#include "GogoError.h"

namespace gogo {

EncoderLibrary &library()
{
    static EncoderLibrary instance;
    return instance;
}

bool EncoderLibrary::detected() const
{
    // Still true once Finished, Failed or Closed, so the frame total can be read after the encode.
    return phase_ != Phase::Idle && phase_ != Phase::Configuring;
}

int32_t EncoderLibrary::initializeWork()
{
    job_.reset();  // an unfinished earlier encode is abandoned, its output removed
    settings_ = EncoderSettings{};
    refusedItem_ = GOGO_OK;
    frameTotal_ = 0;
    lastCause_ = 0;
    phase_ = Phase::Configuring;
    return GOGO_OK;
}

int32_t EncoderLibrary::setConfigure(uint32_t item, uint32_t value1, uintptr_t value2)
{
    if (phase_ != Phase::Configuring)
        return GOGO_ERR_SEQUENCE;
    const int32_t result = applyItem(settings_, item, value1, value2);
    // Callers often ignore this result; detect must not go ahead without the setting.
    if (result != GOGO_OK && refusedItem_ == GOGO_OK)
        refusedItem_ = result;
    return result;
}

int32_t EncoderLibrary::getConfigure(uint32_t item, int32_t *value) const
{
    if (!value)
        return GOGO_ERR_ARGUMENT;
    if (phase_ == Phase::Idle)
        return GOGO_ERR_SEQUENCE;
    if (item == GOGO_ITEM_ERROR_CAUSE) {
        *value = lastCause_;
        return GOGO_OK;
    }
    if (item == GOGO_ITEM_FRAME_TOTAL) {
        if (!detected())
            return GOGO_ERR_SEQUENCE;
        *value = frameTotal_;
        return GOGO_OK;
    }
    const auto reported = itemValue(settings_, item);
    if (!reported)
        return GOGO_ERR_ITEM;
    *value = *reported;
    return GOGO_OK;
}

int32_t EncoderLibrary::detectConfigure()
{
    if (phase_ != Phase::Configuring)
        return GOGO_ERR_SEQUENCE;
    if (refusedItem_ != GOGO_OK)
        return GOGO_ERR_SETTINGS;
    // A failing disk is not kept silent: the caller learns of it once, before
    // anything more is written to it. The background sync's errno is
    // summarised by the cause: the file it was for is named nowhere here.
    if (platform::AtomicFile::takeBackgroundSyncFailure() != 0)
        throw GogoError(GOGO_ERR_WRITE, GOGO_CAUSE_EARLIER_FILE_NOT_SYNCED);
    job_ = startEncode(settings_);
    frameTotal_ = job_->frameTotal();
    phase_ = Phase::Encoding;
    return GOGO_OK;
}

int32_t EncoderLibrary::processFrame()
{
    if (phase_ != Phase::Encoding)
        return GOGO_ERR_SEQUENCE;
    try {
        if (!job_->encodeNextFrame())
            return GOGO_OK;
    } catch (...) {
        // Dropped before the rethrow, so the unfinished output goes at once; further
        // processFrame() calls then return GOGO_ERR_SEQUENCE.
        job_.reset();
        phase_ = Phase::Failed;
        throw;
    }
    job_.reset();
    phase_ = Phase::Finished;
    return GOGO_END;
}

int32_t EncoderLibrary::closeCoder()
{
    if (phase_ == Phase::Idle || phase_ == Phase::Closed)
        return GOGO_ERR_SEQUENCE;
    job_.reset();  // before the end this is an abort: the output is removed
    phase_ = Phase::Closed;
    return GOGO_OK;
}

int32_t EncoderLibrary::endCoder()
{
    if (phase_ == Phase::Idle)
        return GOGO_ERR_SEQUENCE;
    job_.reset();
    settings_ = EncoderSettings{};
    phase_ = Phase::Idle;
    return GOGO_OK;
}

}  // namespace gogo
