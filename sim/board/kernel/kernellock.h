#pragma once

#include <windows.h>

#include <chrono>
#include <mutex>

namespace sim {

using TimePoint = std::chrono::steady_clock::time_point;

inline TimePoint Now() {
    return std::chrono::steady_clock::now();
}

/// Holds the one lock that guards all state of the simulated kernel driver. Pixels move without it. It is taken before
/// the lock of the address space.
class KernelLock {
public:
    KernelLock() { AcquireSRWLockExclusive(&lock_); }
    KernelLock(const KernelLock&) = delete;
    KernelLock& operator=(const KernelLock&) = delete;
    ~KernelLock() { ReleaseSRWLockExclusive(&lock_); }

    /// Gives the lock up while `work` runs.
    template <typename Work>
    static auto Without(Work work) {
        struct Released {
            Released() { ReleaseSRWLockExclusive(&lock_); }
            ~Released() { AcquireSRWLockExclusive(&lock_); }
        } const released;
        return work();
    }

private:
    friend class Condition;

    static inline SRWLOCK lock_ = SRWLOCK_INIT;
};

/// Something to wait for under the kernel lock, which is given up during the wait.
class Condition {
public:
    void Notify() { WakeAllConditionVariable(&variable_); }

    template <typename Predicate>
    void Wait(Predicate holds) {
        while (!holds())
            SleepConditionVariableSRW(&variable_, &KernelLock::lock_, INFINITE, 0);
    }

    /// False when the deadline came first.
    template <typename Predicate>
    bool WaitUntil(TimePoint deadline, Predicate holds) {
        while (!holds()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Now()).count();
            if (left <= 0)
                return false;
            SleepConditionVariableSRW(&variable_, &KernelLock::lock_,
                                      static_cast<DWORD>(std::min<decltype(+left)>(left, MAXINT)), 0);
        }
        return true;
    }

private:
    CONDITION_VARIABLE variable_ = CONDITION_VARIABLE_INIT;
};

} // namespace sim
