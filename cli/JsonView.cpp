/*
 * Writes events as JSON lines to one stream and, unless quiet, the closing counts to the other.
 */
#include "JsonView.h"

#include "JsonMessages.h"

JsonView::JsonView(std::FILE *out, std::FILE *err, bool quiet) : out_(out), err_(err), quiet_(quiet)
{}

void JsonView::show(const FileEvent &event)
{
    std::fputs(toJsonLine(event).constData(), out_);
    std::fflush(out_);
}

void JsonView::summary(const BatchCounts &counts)
{
    if (!quiet_)
        writeSummary(err_, counts);
}
