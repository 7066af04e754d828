#pragma once

#include "sim/common/lock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace sim {

using TimePoint = std::chrono::steady_clock::time_point;

inline TimePoint Now() {
    return std::chrono::steady_clock::now();
}

/// Holds the one lock that guards all state of the simulated kernel driver. Pixels move without it. It is taken before
/// the lock of the address space.
class KernelLock {
public:
    KernelLock() { TheLock().lock(); }
    KernelLock(const KernelLock&) = delete;
    KernelLock& operator=(const KernelLock&) = delete;
    ~KernelLock() { TheLock().unlock(); }

    /// Gives the lock up while `work` runs.
    template <typename Work>
    static auto Without(Work work) {
        struct Released {
            Released() { TheLock().unlock(); }
            ~Released() { TheLock().lock(); }
        } const released;
        return work();
    }

private:
    friend class Condition;

    /// Made on first use, since a critical section cannot be set up before the program runs, and never destroyed, like
    /// the machine that it guards: a redirected call may still arrive while the process ends.
    static ExclusiveLock& TheLock() {
        static auto* const lock = new ExclusiveLock;
        return *lock;
    }
};

/// Something to wait for under the kernel lock, which is given up during the wait.
class Condition {
public:
    /// May be called without the kernel lock, once the change it tells of has been made under it: a thread that looked
    /// before the change was counted then, and one that looks after it does not wait. Every request notifies, and
    /// mostly nobody waits.
    void Notify() {
        if (waiters_.load(std::memory_order_relaxed) != 0)
            WakeAllConditionVariable(&variable_);
    }

    template <typename Predicate>
    void Wait(Predicate holds) {
        while (!holds())
            Block(INFINITE);
    }

    /// False when the deadline came first.
    template <typename Predicate>
    bool WaitUntil(TimePoint deadline, Predicate holds) {
        while (!holds()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Now()).count();
            if (left <= 0)
                return false;
            Block(static_cast<DWORD>(std::min<std::int64_t>(left, MAXINT)));
        }
        return true;
    }

private:
    void Block(DWORD timeoutMs) {
        ++waiters_;
        KernelLock::TheLock().Wait(variable_, timeoutMs);
        --waiters_;
    }

    CONDITION_VARIABLE variable_ = CONDITION_VARIABLE_INIT;
    std::atomic<int> waiters_ = 0; ///< Changed only under the kernel lock.
};

} // namespace sim
