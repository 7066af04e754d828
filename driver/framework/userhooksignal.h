#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "driver/kernel/eventwaitrecord.h"
#include "foundation/criticalsection.h"
#include "host/types.h"

/// Takes the kernel driver's place for the one digitizer hook that the module signals itself: it holds the waits of
/// that hook's threads and completes them.
///
/// The digitizer record and its hook threads share it, so either may go first. Any thread may call it.
class UserHookSignal {
public:
    /// Completes one armed wait. A signal that falls between two waits of a thread is kept for the second; one that no
    /// thread listens to is dropped.
    void Signal(std::int64_t digitizerIndex, HostId buffer);

    /// Starts a wait. It completes through `overlapped`, as a device request does.
    void Arm(EventWaitRecord& request, OVERLAPPED& overlapped);
    /// Forgets the request; it is never touched once this has returned.
    void Withdraw(const EventWaitRecord& request);

private:
    struct Listener {
        EventWaitRecord* request;
        OVERLAPPED* overlapped;
        bool armed;
    };
    struct FrameEnd {
        std::int64_t digitizerIndex;
        HostId buffer;
    };

    static void Complete(Listener& listener, FrameEnd frameEnd);

    CriticalSection lock_; ///< Guards both lists, and the listeners' requests while they are armed.
    std::vector<Listener> listeners_;
    std::deque<FrameEnd> backlog_;
};
