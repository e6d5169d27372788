/*
 * Holds back events of jobs other than head_ in per-job queues, while those of head_ go straight
 * to the view. The end of head_ moves it on and plays out the queue of each next job, stopping at
 * one that is still running or has reported nothing.
 */
#include "EventOrder.h"

#include "ReportView.h"

EventOrder::EventOrder(ReportView &view) : view_(view)
{}

void EventOrder::add(int job, const FileEvent &event)
{
    if (job == head_) {
        showHead(event);
        return;
    }
    std::vector<FileEvent> &events = waiting_[job];
    if (event.state == FileEvent::State::Progress && !events.empty()
        && events.back().state == FileEvent::State::Progress)
        events.back() = event;
    else
        events.push_back(event);
}

void EventOrder::showHead(const FileEvent &event)
{
    view_.show(event);
    if (!event.ends())
        return;
    // The next file's turn: what it has so far, and on while files have ended.
    for (++head_; waiting_.contains(head_); ++head_) {
        // A queue is created together with its first event, so back() below is valid. Taking it
        // out of the map keeps flush() from showing it again.
        const std::vector<FileEvent> events = waiting_.extract(head_).mapped();
        for (const FileEvent &waiting : events)
            view_.show(waiting);
        if (!events.back().ends())
            return;
    }
}

void EventOrder::flush()
{
    for (const auto &[job, events] : waiting_) {
        for (const FileEvent &event : events)
            view_.show(event);
    }
    waiting_.clear();
}
