#pragma once

#include "ConversionJobs.h"
#include "EventOrder.h"
#include "FileEvent.h"
#include "ReportView.h"

#include <QList>
#include <QObject>

#include <optional>

class Engine;

// The processors for the next file when `unstarted` files (it among them)
// are still to start on `total`: one each while there are as many files as
// processors, then a share of all, so that the last file of a batch uses
// every processor once the files before it end.
int processorsFor(int total, int unstarted);

// Runs the jobs on an engine, in order, as many at once as it takes; counts
// the results and tells the view, in the order of the jobs or (live) as
// they come.
class Batch : public QObject {
    Q_OBJECT

public:
    enum ExitCode { Success = 0, SomeFailed = 1, Interrupted = 130 };
    enum class Order { OfJobs, Live };

    Batch(Engine &engine, ReportView &view, Order order, QList<ConversionJob> jobs, int processors);

    void start();
    // Ctrl-C: the files under way are aborted and nothing more is started.
    void interrupt();

signals:
    void finished(int exitCode);

private:
    void dispatch();
    void reportWithoutEncode(int job, const ConversionJob &conversion);
    void onReported(int job, const FileEvent &event);
    // Emits finished() once every job given has ended and none is left to start.
    void finishWhenDone();

    Engine &engine_;
    ReportView &view_;
    std::optional<EventOrder> order_;  // none when live
    QList<ConversionJob> jobs_;
    int processors_;
    int unstarted_ = 0;  // jobs to encode not yet given to the engine
    int next_ = 0;
    int running_ = 0;
    BatchCounts counts_;
    bool dispatching_ = false;
    bool interrupted_ = false;
    bool ended_ = false;
};
