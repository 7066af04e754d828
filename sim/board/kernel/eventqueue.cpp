/*
 * Passes events to the hook threads that wait for them and tracks when each event has been
 * handled. Arm registers a wait and Post completes the oldest one, or keeps the event in the
 * backlog if no thread waits. PollHandled reads the progress of a thread from the tags of its last
 * two deliveries, which move on each time it arms.
 */
#include "sim/board/kernel/eventqueue.h"

#include "sim/board/kernel/overlapped.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

/// More than the grabs that can be queued, so that only the events of an application's own slow hook are ever dropped.
constexpr std::size_t kMaxBacklog = 2048;

} // namespace

bool EventQueue::Arm(EventWaitRecord& record, OVERLAPPED& overlapped) {
    const auto known = std::ranges::find(listeners_, &overlapped, &Listener::overlapped);
    if (known == listeners_.end())
        listeners_.push_back({.overlapped = &overlapped});
    else
        listeners_.splice(listeners_.end(), listeners_, known);

    Listener& listener = listeners_.back();
    listener.threadId = GetCurrentThreadId();
    // After event 7 was delivered, this arming sets handling to 7 and delivered to 0. The next one
    // moves 7 out, and with that it counts as handled.
    listener.handling = std::exchange(listener.delivered, 0);
    listener.pending = &record;
    if (backlog_.empty()) {
        MarkPending(overlapped);
        return false;
    }
    Deliver(listener, backlog_.front());
    backlog_.pop_front();
    return true;
}

std::uint64_t EventQueue::Post(HOOK_ELEMENT_INFO event) {
    // Tags start at 1, so 0 can stand for no event.
    event.tag = ++lastTag_;
    const auto waiting = std::ranges::find_if(listeners_, &Listener::pending);
    if (waiting != listeners_.end()) {
        Deliver(*waiting, event);
    } else {
        if (backlog_.size() == kMaxBacklog)
            backlog_.pop_front();
        backlog_.push_back(event);
    }
    return event.tag;
}

bool EventQueue::PollHandled(std::uint64_t tag) {
    if (tag == 0)
        return true;
    // Tags in the backlog rise, so with 5 at the front, event 7 has not been delivered yet.
    if (!backlog_.empty() && backlog_.front().tag <= tag)
        return false;
    const auto holder = std::ranges::find_if(
        listeners_, [tag](const Listener& listener) { return listener.delivered == tag || listener.handling == tag; });
    if (holder == listeners_.end())
        return true;
    // The empty event has tag 0. It makes the thread arm again once its handler returns, which
    // clears the old tag, and a later poll gives true.
    if (holder->pending)
        Deliver(*holder, {});
    return false;
}

void EventQueue::Cancel(DWORD threadId) {
    EndListeners([threadId](const Listener& listener) { return listener.threadId == threadId; },
                 ERROR_OPERATION_ABORTED);
}

void EventQueue::FailWaits(DWORD windowsError) {
    EndListeners([](const Listener& listener) { return listener.pending != nullptr; }, windowsError);
}

void EventQueue::ReportReturnFromSleep() {
    for (Listener& listener : listeners_) {
        // Written before the wait is completed, since completion hands the record back to its
        // thread.
        if (listener.pending)
            listener.pending->hookType = kKernelHookReturnFromSleep;
    }
    EndListeners([](const Listener& listener) { return listener.pending != nullptr; }, ERROR_SUCCESS);
}

bool EventQueue::IsListener(DWORD threadId) const {
    return std::ranges::find(listeners_, threadId, &Listener::threadId) != listeners_.end();
}

int EventQueue::PendingWaits() const {
    return static_cast<int>(std::ranges::count_if(listeners_, &Listener::pending));
}

void EventQueue::Deliver(Listener& listener, const HOOK_ELEMENT_INFO& event) {
    // Needs a pending wait. The record and the tag are filled in before Complete, which may wake
    // the thread.
    std::exchange(listener.pending, nullptr)->event = event;
    listener.delivered = event.tag;
    Complete(*listener.overlapped, ERROR_SUCCESS, sizeof(EventWaitRecord));
}

template <typename Predicate>
void EventQueue::EndListeners(Predicate matches, DWORD windowsError) {
    const auto ended = listeners_.remove_if([&](const Listener& listener) {
        if (!matches(listener))
            return false;
        // A listener without a pending wait is removed without a completion, as it has none
        // outstanding.
        if (listener.pending)
            Complete(*listener.overlapped, windowsError, windowsError == ERROR_SUCCESS ? sizeof(EventWaitRecord) : 0);
        return true;
    });
    // What was meant for these threads is of no use to those that a later hook starts.
    if (ended != 0 && listeners_.empty())
        backlog_.clear();
}

} // namespace sim
