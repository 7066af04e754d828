#pragma once

#include <windows.h>

namespace sim {

/// A lock that makes no kernel-object call, for `std::lock_guard` and `std::shared_lock`. It is not recursive.
class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    void lock_shared() { AcquireSRWLockShared(&lock_); }
    void unlock_shared() { ReleaseSRWLockShared(&lock_); }

    /// Gives up the lock, held exclusively, until `condition` is woken. False on time-out.
    bool Wait(CONDITION_VARIABLE& condition, DWORD timeoutMs = INFINITE) {
        return SleepConditionVariableSRW(&condition, &lock_, timeoutMs, 0);
    }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

} // namespace sim
