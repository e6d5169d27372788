#pragma once

// Runs a handler so that what it throws reaches the error report right here.
// Qt's own frames are built without exception support: an exception that
// unwound through them would skip their clean-up.

#include "ErrorReport.h"

template <class Handler>
void runReported(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        platform::ErrorReport::showCurrentException();
    }
}
