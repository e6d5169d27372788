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
    void reset();
    // Empties the buffer, keeping the end mark.
    void rewind();

    void setInputEnded(bool ended);
    bool inputEnded() const;
    uint32_t available() const;

    // Copies `count` bytes when that many are there, else nothing.
    bool readExact(uint8_t *destination, int count);
    // Copies what is there, up to `count`, and zero-fills the rest; returns
    // the bytes copied.
    int readPadded(uint8_t *destination, int count);
    // Takes as much of `data` as fits (the buffer holds Size - 1 bytes at
    // most) and returns how many bytes it took. Never waits.
    int64_t append(const uint8_t *data, int64_t size);

    // Where reading and writing stand.
    uint32_t readPos() const;
    uint32_t writePos() const;

private:
    uint32_t availableLocked() const { return (writePos_ - readPos_) & Mask; }
    void copyOutLocked(uint8_t *destination, uint32_t count);

    mutable std::mutex lock_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t readPos_ = 0;
    uint32_t writePos_ = 0;
    bool inputEnded_ = false;
};
