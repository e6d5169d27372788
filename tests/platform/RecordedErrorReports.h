#pragma once

#include "ErrorReport.h"

#include <QStringList>

// Records what reaches the error report while it lives, in place of the
// program's own handler.
class RecordedErrorReports {
public:
    RecordedErrorReports()
        : previous_(platform::ErrorReport::setHandler([this](const QString &message) { messages << message; }))
    {}
    ~RecordedErrorReports() { platform::ErrorReport::setHandler(previous_); }
    RecordedErrorReports(const RecordedErrorReports &) = delete;
    RecordedErrorReports &operator=(const RecordedErrorReports &) = delete;

    QStringList messages;

private:
    platform::ErrorReport::Handler previous_;
};
