/*
 * Runs jobs on its own converter and passes the events on with the current job's number.
 */
#include "LocalEngine.h"

LocalEngine::LocalEngine(TGogoTea &encoder, int stdinFd, bool preserveTime) : converter_(encoder, stdinFd, preserveTime)
{
    connect(&converter_, &Converter::reported, this, [this](const FileEvent &event) { emit reported(job_, event); });
}

void LocalEngine::run(int job, const ConversionJob &conversion, int processors)
{
    // Set first, as convert() may report events before it returns.
    job_ = job;
    converter_.convert(conversion, processors);
}

void LocalEngine::stop()
{
    converter_.interrupt();
}
