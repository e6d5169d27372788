#pragma once

#include "FileEvent.h"

#include <cstdio>

// What became of the files of a batch.
struct BatchCounts {
    int converted = 0;
    int skipped = 0;  // up to date (--update), or kept (--if-exists skip)
    int failed = 0;
    int stopped = 0;     // aborted by an interrupt
    int notStarted = 0;  // never begun: an interrupt came first
    bool interrupted = false;
};

// Where a batch shows what happens to its files.
class ReportView {
public:
    virtual ~ReportView() = default;

    virtual void show(const FileEvent &event) = 0;
    // After several files: what became of them.
    virtual void summary(const BatchCounts &counts) = 0;

protected:
    // The summary line both views write to the error stream: skipped files
    // when there are any, stopped and unstarted ones after an interrupt.
    static void writeSummary(std::FILE *stream, const BatchCounts &counts)
    {
        std::fprintf(stream, "wavforge-cli: %d converted, ", counts.converted);
        if (counts.skipped > 0)
            std::fprintf(stream, "%d skipped, ", counts.skipped);
        if (counts.interrupted)
            std::fprintf(stream, "%d stopped, ", counts.stopped);
        std::fprintf(stream, "%d failed", counts.failed);
        if (counts.interrupted)
            std::fprintf(stream, ", %d not started", counts.notStarted);
        std::fputc('\n', stream);
    }
};
