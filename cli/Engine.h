#pragma once

#include "ConversionJobs.h"
#include "FileEvent.h"

#include <QObject>

// Converts the jobs a batch hands it, up to capacity() at once. Every job
// given ends with one final event (FileEvent::ends), also after stop().
class Engine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int capacity() const = 0;
    // Starts job number `job` on `processors`; only while fewer than
    // capacity() jobs run. May report the job's end before returning.
    virtual void run(int job, const ConversionJob &conversion, int processors) = 0;
    // Aborts every job under way.
    virtual void stop() = 0;

signals:
    void reported(int job, const FileEvent &event);
};
