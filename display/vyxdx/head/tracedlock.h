#pragma once

#include "display/vyxdx/head/displaytracer.h"
#include "foundation/criticalsection.h"

#include <mutex>

/// A critical section whose use shows in the trace. Use it with `std::lock_guard`.
class TracedLock {
public:
    void lock() {
        TraceLockEvent(trace_code::kLock);
        section_.lock();
    }

    /// A failed attempt shows as a lock left at once.
    bool try_lock() {
        TraceLockEvent(trace_code::kLock);
        if (section_.try_lock())
            return true;
        TraceLockEvent(trace_code::kUnlock);
        return false;
    }

    void unlock() {
        section_.unlock();
        TraceLockEvent(trace_code::kUnlock);
    }

private:
    CriticalSection section_;
};
