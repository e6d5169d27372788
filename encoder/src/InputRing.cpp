#include "InputRing.h"

#include <algorithm>
#include <cstring>

void InputRing::Reset()
{
    const std::lock_guard lock(FLock);
    if (!FBuffer)
        FBuffer = std::make_unique<uint8_t[]>(Size);
    FReadPos = 0;
    FWritePos = 0;
    FInputEnded = false;
}

void InputRing::Rewind()
{
    const std::lock_guard lock(FLock);
    FReadPos = 0;
    FWritePos = 0;
}

void InputRing::SetInputEnded(bool ended)
{
    const std::lock_guard lock(FLock);
    FInputEnded = ended;
}

bool InputRing::InputEnded() const
{
    const std::lock_guard lock(FLock);
    return FInputEnded;
}

uint32_t InputRing::Available() const
{
    const std::lock_guard lock(FLock);
    return AvailableLocked();
}

bool InputRing::ReadExact(uint8_t *destination, int count)
{
    const std::lock_guard lock(FLock);
    if (count <= 0)
        return true;
    if (AvailableLocked() < static_cast<uint32_t>(count))
        return false;
    CopyOutLocked(destination, static_cast<uint32_t>(count));
    return true;
}

int InputRing::ReadPadded(uint8_t *destination, int count)
{
    const std::lock_guard lock(FLock);
    if (count < 1)
        return 0;
    const uint32_t copied = std::min(AvailableLocked(), static_cast<uint32_t>(count));
    CopyOutLocked(destination, copied);
    std::memset(destination + copied, 0, static_cast<uint32_t>(count) - copied);
    return static_cast<int>(copied);
}

int64_t InputRing::Append(const uint8_t *data, int64_t size)
{
    const std::lock_guard lock(FLock);
    const uint32_t room = Mask - AvailableLocked();
    const auto taken = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, room));
    if (taken == 0)
        return 0;
    const uint32_t first = std::min(taken, Size - FWritePos);
    std::memcpy(FBuffer.get() + FWritePos, data, first);
    std::memcpy(FBuffer.get(), data + first, taken - first);
    FWritePos = (FWritePos + taken) & Mask;
    return taken;
}

void InputRing::SetPositions(uint32_t readPos, uint32_t writePos)
{
    const std::lock_guard lock(FLock);
    FReadPos = readPos & Mask;
    FWritePos = writePos & Mask;
}

uint32_t InputRing::ReadPos() const
{
    const std::lock_guard lock(FLock);
    return FReadPos;
}

uint32_t InputRing::WritePos() const
{
    const std::lock_guard lock(FLock);
    return FWritePos;
}

void InputRing::CopyOutLocked(uint8_t *destination, uint32_t count)
{
    const uint32_t first = std::min(count, Size - FReadPos);
    std::memcpy(destination, FBuffer.get() + FReadPos, first);
    std::memcpy(destination + first, FBuffer.get(), count - first);
    FReadPos = (FReadPos + count) & Mask;
}
