#pragma once

#include "ReportView.h"

#include <cstdio>

// `--progress json`: every event as one JSON object on its own line, flushed
// at once for the program that reads them.
class JsonView : public ReportView {
public:
    // Quiet: no summary; the lines were asked for, and still come.
    JsonView(std::FILE *out, std::FILE *err, bool quiet);

    void show(const FileEvent &event) override;
    // On the error stream, as for people: standard output stays JSON.
    void summary(const BatchCounts &counts) override;

private:
    std::FILE *out_;
    std::FILE *err_;
    bool quiet_;
};
