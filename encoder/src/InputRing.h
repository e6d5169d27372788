#pragma once

// The memory-input ring buffer: 2^20 bytes filled by a feeder thread and
// drained by the library's input callback on the worker. One lock guards the
// positions, the bytes and the end mark.

#include <cstdint>
#include <memory>
#include <mutex>

class InputRing {
public:
    static constexpr uint32_t Size = 1u << 20;
    static constexpr uint32_t Mask = Size - 1;

    // Allocates the buffer once; empties it and clears the end mark.
    void Reset();
    // Empties the buffer, keeping the end mark.
    void Rewind();

    void SetInputEnded(bool ended);
    bool InputEnded() const;
    uint32_t Available() const;

    // Copies `count` bytes when that many are there, else nothing.
    bool ReadExact(uint8_t *destination, int count);
    // Copies what is there, up to `count`, and zero-fills the rest; returns
    // the bytes copied.
    int ReadPadded(uint8_t *destination, int count);
    // Takes as much of `data` as fits (the buffer holds Size - 1 bytes at
    // most) and returns how many bytes it took. Never waits.
    int64_t Append(const uint8_t *data, int64_t size);

    // Test hook: where reading and writing stand.
    void SetPositions(uint32_t readPos, uint32_t writePos);
    uint32_t ReadPos() const;
    uint32_t WritePos() const;

private:
    uint32_t AvailableLocked() const { return (FWritePos - FReadPos) & Mask; }
    void CopyOutLocked(uint8_t *destination, uint32_t count);

    mutable std::mutex FLock;
    std::unique_ptr<uint8_t[]> FBuffer;
    uint32_t FReadPos = 0;
    uint32_t FWritePos = 0;
    bool FInputEnded = false;
};
