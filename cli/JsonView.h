#pragma once

#include "ReportView.h"

#include <cstdio>

// `--progress json`: every event as one JSON object on its own line, flushed
// at once for the program that reads them.
class JsonView : public ReportView {
public:
    JsonView(std::FILE *out, std::FILE *err);

    void show(const FileEvent &event) override;
    // On the error stream, as for people: standard output stays JSON.
    void summary(int converted, int failed) override;

private:
    std::FILE *out_;
    std::FILE *err_;
};
