#pragma once

#include "driver/kernel/eventwaitrecord.h"

#include <windows.h>

#include <deque>
#include <list>

namespace sim {

/// The events of one hook type on one device, and the hook threads that wait for them. Used under the kernel lock.
///
/// A hook thread arms its next wait before it runs its handler. So it is done with an event when it arms the wait after
/// that one, and this is how the board learns that an internal grab buffer has been read.
class EventQueue {
public:
    /// Returns whether an event was there, so that the wait is complete already.
    bool Arm(EventWaitRecord& record, OVERLAPPED& overlapped);

    /// Hands an event to the thread that has waited longest, or keeps it for the next wait. Returns its tag.
    std::uint64_t Post(HOOK_ELEMENT_INFO event);

    /// Whether the handler of an event has returned. A thread that may still be in it, and would not tell before its
    /// next event, is sent an empty one.
    bool PollHandled(std::uint64_t tag);

    /// Cancels the waits of a thread, which listens no longer.
    void Cancel(DWORD threadId);
    /// Ends every pending wait with a Windows error.
    void FailWaits(DWORD windowsError);
    void ReportReturnFromSleep();
    void DropBacklog() { backlog_.clear(); }

    bool HasListeners() const { return !listeners_.empty(); }
    bool IsListener(DWORD threadId) const;
    bool HasBacklog() const { return !backlog_.empty(); }
    int PendingWaits() const;

private:
    struct Listener {
        DWORD threadId = 0;
        OVERLAPPED* overlapped = nullptr;
        EventWaitRecord* pending = nullptr;
        std::uint64_t delivered = 0; ///< The event that completed its last wait.
        std::uint64_t handling = 0;  ///< The event before that.
    };

    void Deliver(Listener& listener, const HOOK_ELEMENT_INFO& event);
    template <typename Predicate>
    void EndListeners(Predicate matches, DWORD windowsError);

    std::list<Listener> listeners_; ///< In the order in which they armed.
    std::deque<HOOK_ELEMENT_INFO> backlog_;
    std::uint64_t lastTag_ = 0;
};

} // namespace sim
