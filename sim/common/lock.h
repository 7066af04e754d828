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

/// A lock that is never shared. Under Wine a critical section costs less to take and give up than `Lock` does, whose
/// release always looks for sleepers to wake. It is recursive, but no caller relies on that.
class ExclusiveLock {
public:
    ExclusiveLock() { InitializeCriticalSection(&lock_); }
    ~ExclusiveLock() { DeleteCriticalSection(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    void lock() { EnterCriticalSection(&lock_); }
    void unlock() { LeaveCriticalSection(&lock_); }

    /// Gives up the lock, held once, until `condition` is woken. False on time-out.
    bool Wait(CONDITION_VARIABLE& condition, DWORD timeoutMs = INFINITE) {
        return SleepConditionVariableCS(&condition, &lock_, timeoutMs);
    }

private:
    CRITICAL_SECTION lock_;
};

} // namespace sim
