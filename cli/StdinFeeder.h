#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TGogoTea;

// Feeds 16-bit 44.1 kHz stereo PCM from a file descriptor (standard input)
// into the encoder's memory input. Everything that reads the pipe runs on a
// thread of its own, so the event loop never waits for it: the thread reads
// the start of the stream, reports, waits until the encoder is ready, then
// streams.
class StdinFeeder {
public:
    // Both run on the feeder's thread.
    struct Listener {
        std::function<void()> headerRead;  // headerError() tells how it went
        std::function<void()> readFailed;  // while streaming; the input is left open for an abort
    };

    StdinFeeder(TGogoTea &encoder, int fd, Listener listener);
    ~StdinFeeder();
    StdinFeeder(const StdinFeeder &) = delete;
    StdinFeeder &operator=(const StdinFeeder &) = delete;

    void start();
    // Empty when the stream is raw PCM or a WAV of the one format the
    // memory input takes.
    QString headerError() const;
    // The encoder is prepared: the thread appends from now on.
    void stream();
    void stop();

private:
    class Stream;

    void run();
    QString readHeader();
    bool waitForStream();
    void streamInput();
    bool append(const char *data, int64_t size);
    // Waits for the pipe, seeing a stop; 0 at its end, on a stop or an error.
    int64_t readSome(char *buffer, int64_t size);
    // As much as asked unless the pipe ends first.
    int64_t readBlocking(char *buffer, int64_t size);

    TGogoTea &encoder_;
    int fd_;
    Listener listener_;
    QByteArray pending_;                 // bytes read ahead that are PCM
    std::optional<uint64_t> remaining_;  // the WAV data size, when it is known
    bool readFailed_ = false;            // the thread's own

    mutable std::mutex lock_;
    std::condition_variable wake_;
    QString headerError_;
    bool streaming_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
