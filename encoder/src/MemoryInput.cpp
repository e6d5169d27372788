// Memory input: a feeder fills the component's ring buffer; the library pulls
// from it through GogoInputCallback on the worker thread.

#include "GogoTea.h"
#include "InputRing.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int32_t Filled = 0;
constexpr int32_t NoMoreInput = 1;

}  // namespace

int64_t TGogoTea::AppendInput(const void *data, int64_t size)
{
    return ring_->append(static_cast<const uint8_t *>(data), size);
}

void TGogoTea::EndInput()
{
    ring_->setInputEnded(true);
}

bool TGogoTea::ReadInputExact(void *destination, int count)
{
    if (encodeMode_ != _MEMORY)
        return true;
    return ring_->readExact(static_cast<uint8_t *>(destination), count);
}

int TGogoTea::ReadInputPadded(void *destination, int count)
{
    if (encodeMode_ != _MEMORY)
        return 0;
    return ring_->readPadded(static_cast<uint8_t *>(destination), count);
}

extern "C" int32_t GogoInputCallback(void *destination, uint32_t count)
{
    TGogoTea *encoder = TGogoTea::ActiveEncoder.load();
    // Nothing serves memory input: saying "filled" would hand the library
    // bytes nobody wrote.
    if (!encoder || encoder->encodeMode_ != TGogoTea::_MEMORY)
        return NoMoreInput;
    const auto wanted = static_cast<int>(count);
    while (encoder->FAlive && !encoder->abortRequested_) {
        if (encoder->ReadInputExact(destination, wanted))
            return Filled;
        if (encoder->ring_->inputEnded())
            return encoder->ReadInputPadded(destination, wanted) > 0 ? Filled : NoMoreInput;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Aborted, or the component is going away: the frame is filled with
    // silence so the worker reaches the abort or quit waiting in its queue.
    // "No more input" here would let the library finish and commit a
    // truncated file as if it were whole.
    std::memset(destination, 0, count);
    return Filled;
}
