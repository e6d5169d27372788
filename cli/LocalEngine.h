#pragma once

#include "Converter.h"
#include "Engine.h"

// One job at a time in this process: standard input, or a batch with one
// file to encode.
class LocalEngine : public Engine {
    Q_OBJECT

public:
    LocalEngine(TGogoTea &encoder, int stdinFd, bool preserveTime);

    int capacity() const override { return 1; }
    void run(int job, const ConversionJob &conversion, int processors) override;
    void stop() override;

private:
    Converter converter_;
    int job_ = -1;
};
