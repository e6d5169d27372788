#pragma once

#include "FileEvent.h"

#include <map>
#include <vector>

class ReportView;

// Passes the events of files converted at once to the view in the order of
// the files: those of later files wait until every earlier file has ended.
// Of the progress of a waiting file only the latest is kept.
class EventOrder {
public:
    explicit EventOrder(ReportView &view);

    // `job` counts from 0; every job reports, in its own order.
    void add(int job, const FileEvent &event);
    // Shows what still waits, in order: after an interrupt some files never end.
    void flush();

private:
    void showHead(const FileEvent &event);

    ReportView &view_;
    int head_ = 0;  // the job whose events are shown as they come
    std::map<int, std::vector<FileEvent>> waiting_;
};
