/*
 * Moves bytes through a fixed circular buffer: append copies in at the write position, and both
 * reads go through copyOutLocked, which copies out and advances the read position. Each public
 * method takes the lock itself, so the Locked helpers must run with it already held. reset has to
 * come before the first bytes are appended, since it alone allocates the buffer.
 */
#include "InputRing.h"

#include <algorithm>
#include <cstring>

void InputRing::reset()
{
    const std::lock_guard lock(lock_);
    if (!buffer_)
        buffer_ = std::make_unique<uint8_t[]>(Size);
    readPos_ = 0;
    writePos_ = 0;
    inputEnded_ = false;
}

void InputRing::rewind()
{
    const std::lock_guard lock(lock_);
    readPos_ = 0;
    writePos_ = 0;
}

void InputRing::setInputEnded(bool ended)
{
    const std::lock_guard lock(lock_);
    inputEnded_ = ended;
}

bool InputRing::inputEnded() const
{
    const std::lock_guard lock(lock_);
    return inputEnded_;
}

uint32_t InputRing::available() const
{
    const std::lock_guard lock(lock_);
    return availableLocked();
}

bool InputRing::readExact(uint8_t *destination, int count)
{
    const std::lock_guard lock(lock_);
    if (count <= 0)
        return true;
    if (availableLocked() < static_cast<uint32_t>(count))
        return false;
    copyOutLocked(destination, static_cast<uint32_t>(count));
    return true;
}

int InputRing::readPadded(uint8_t *destination, int count)
{
    const std::lock_guard lock(lock_);
    if (count < 1)
        return 0;
    const uint32_t copied = std::min(availableLocked(), static_cast<uint32_t>(count));
    copyOutLocked(destination, copied);
    std::memset(destination + copied, 0, static_cast<uint32_t>(count) - copied);
    return static_cast<int>(copied);
}

int64_t InputRing::append(const uint8_t *data, int64_t size)
{
    const std::lock_guard lock(lock_);
    // One byte always stays unused, so that equal positions mean empty, never full. With writePos_
    // 5 and readPos_ 10, 1048571 bytes are available and room is 4.
    const uint32_t room = Mask - availableLocked();
    const auto taken = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, room));
    if (taken == 0)
        return 0;
    // Splits the copy at the buffer's end: with writePos_ at 1048570 and 10 bytes taken, 6 go
    // there, 4 go to the start, and writePos_ becomes 4.
    const uint32_t first = std::min(taken, Size - writePos_);
    std::memcpy(buffer_.get() + writePos_, data, first);
    std::memcpy(buffer_.get(), data + first, taken - first);
    writePos_ = (writePos_ + taken) & Mask;
    return taken;
}

uint32_t InputRing::readPos() const
{
    const std::lock_guard lock(lock_);
    return readPos_;
}

uint32_t InputRing::writePos() const
{
    const std::lock_guard lock(lock_);
    return writePos_;
}

void InputRing::copyOutLocked(uint8_t *destination, uint32_t count)
{
    const uint32_t first = std::min(count, Size - readPos_);
    std::memcpy(destination, buffer_.get() + readPos_, first);
    std::memcpy(destination + first, buffer_.get(), count - first);
    readPos_ = (readPos_ + count) & Mask;
}
