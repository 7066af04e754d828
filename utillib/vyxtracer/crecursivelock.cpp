/*
 * Counts how often the owner holds the lock, and parks other threads on a semaphore until the
 * count is zero.
 */
#include "utillib/vyxtracer/crecursivelock.h"

#include "host/calls.h"

#include <mutex>

namespace {

constexpr LONG kMostPendingWakeUps = 100;

} // namespace

CRecursiveLock::CRecursiveLock() : wakeUp_(CreateSemaphoreW(nullptr, 0, kMostPendingWakeUps, nullptr)) {}

void CRecursiveLock::Lock() {
    HostSleep(0);

    std::unique_lock guard(guard_);
    if (count_ > 0 && ownerThread_ != GetCurrentThreadId()) {
        ++waiters_;
        // Another thread may take the lock between the wake-up and the relocking of guard_, so the
        // count is tested again.
        while (count_ != 0) {
            guard.unlock();
            WaitForSingleObject(wakeUp_.get(), INFINITE);
            guard.lock();
        }
        --waiters_;
    }
    ++count_;
    ownerThread_ = GetCurrentThreadId();
}

void CRecursiveLock::Unlock() {
    const std::lock_guard guard(guard_);
    if (--count_ == 0 && waiters_ > 0)
        ReleaseSemaphore(wakeUp_.get(), 1, nullptr);
}
