/*
 * Writes each event as a JSON line to one stream and the final counts to the other.
 */
#include "JsonView.h"

#include "JsonMessages.h"

JsonView::JsonView(std::FILE *out, std::FILE *err) : out_(out), err_(err)
{}

void JsonView::show(const FileEvent &event)
{
    // toJsonLine() has already put the '\n' at the end.
    std::fputs(toJsonLine(event).constData(), out_);
    std::fflush(out_);
}

void JsonView::summary(int converted, int failed)
{
    writeSummary(err_, converted, failed);
}
