#pragma once

#include "FileEvent.h"

#include <cstdio>

// Where a batch shows what happens to its files.
class ReportView {
public:
    virtual ~ReportView() = default;

    virtual void show(const FileEvent &event) = 0;
    // After several files: how many were converted and how many failed.
    virtual void summary(int converted, int failed) = 0;

protected:
    // The summary line both views write to the error stream.
    static void writeSummary(std::FILE *stream, int converted, int failed)
    {
        std::fprintf(stream, "wavforge-cli: %d converted, %d failed\n", converted, failed);
    }
};
