#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

class TGogoTea;

// Feeds 16-bit 44.1 kHz stereo PCM from a file descriptor (standard input)
// into the encoder's memory input, on a thread of its own so that the event
// loop never waits for the pipe.
class StdinFeeder {
public:
    // onReadError runs on the feeder's thread when the input cannot be read;
    // the input is marked ended first so that the encoder never waits for it.
    StdinFeeder(TGogoTea &encoder, int fd, std::function<void()> onReadError);
    ~StdinFeeder();
    StdinFeeder(const StdinFeeder &) = delete;
    StdinFeeder &operator=(const StdinFeeder &) = delete;

    // Reads the start of the stream. A WAV header is skipped when it
    // describes the one format the memory input takes; anything else that is
    // not a WAV is raw PCM. Returns an error text, or empty.
    QString readHeader();
    void start();
    void stop();

private:
    void run();
    bool append(const char *data, int64_t size);
    int64_t readBlocking(char *buffer, int64_t size);
    QString skipToWavData();

    TGogoTea &encoder_;
    int fd_;
    QByteArray pending_;
    std::optional<uint64_t> remaining_;  // the WAV data size, when it is known
    std::atomic<bool> stop_{false};
    bool readFailed_ = false;  // set on the thread that reads
    std::function<void()> onReadError_;
    std::thread thread_;
};
