#pragma once

#include <QString>

#include <utility>

// Something that happened to one file of a batch. The views show these, and
// worker processes send them to the batch as JSON lines (JsonMessages.h).
struct FileEvent {
    enum class State { Started, Progress, Converted, Failed, Skipped, Stopped };

    FileEvent() = default;
    FileEvent(State state, QString file, QString output = {})
        : state(state)
        , file(std::move(file))
        , output(std::move(output))
    {}

    State state = State::Started;
    QString file;  // the source, "-" for standard input
    // Where the MP3 goes: Started, Converted, Skipped.
    QString output;
    // Started: the processors the file was given.
    int processors = 0;
    // Started: the WAV's 32-bit data size had wrapped past 4 GiB, so its
    // samples are read to the end of the file.
    bool wrappedSize = false;
    // Progress: frames encoded of all (0 when open-ended).
    qint64 framesDone = 0;
    qint64 framesTotal = 0;
    // Failed: why. Skipped: true when the MP3 exists and is kept
    // (--if-exists skip) rather than up to date (--update).
    QString error;
    bool kept = false;

    // Converted, Failed, Skipped and Stopped end a file; nothing follows them.
    bool ends() const { return state != State::Started && state != State::Progress; }
};
