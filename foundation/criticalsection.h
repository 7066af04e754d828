#pragma once

#include "foundation/lockrank.h"

#include <windows.h>

#include <mutex>

/// A recursive lock for `std::lock_guard` and `std::unique_lock`. A lock with a rank takes its place in the module's
/// lock order; the checked build stops at once when a thread waits for it against that order. A try cannot deadlock,
/// so only `lock` is checked.
class CriticalSection {
public:
    CriticalSection() : CriticalSection(LockRank::None) {}
    explicit CriticalSection(LockRank rank) : order_(rank) { InitializeCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { DeleteCriticalSection(&section_); }

    void lock() {
        order_.BeforeEnter();
        EnterCriticalSection(&section_);
        order_.Entered();
    }
    bool try_lock() {
        const bool entered = TryEnterCriticalSection(&section_);
        if (entered)
            order_.Entered();
        return entered;
    }
    void unlock() {
        order_.BeforeLeave();
        LeaveCriticalSection(&section_);
    }

private:
    CRITICAL_SECTION section_;
    [[no_unique_address]] LockOrderCheck<kLockOrderChecked> order_;
};
static_assert(kLockOrderChecked || sizeof(CriticalSection) == sizeof(CRITICAL_SECTION));

/// A lock that is not recursive and needs neither set-up nor tear-down, so that it serves at any time in the life of
/// the module. It also works with `std::shared_lock`.
class SlimLock {
public:
    constexpr SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    void lock_shared() { AcquireSRWLockShared(&lock_); }
    void unlock_shared() { ReleaseSRWLockShared(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
