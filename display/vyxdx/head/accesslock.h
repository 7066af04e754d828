#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

/// The lock that keeps the library's own operations on a surface apart. A thread owns it and may take it again; others
/// wait for it with a time-out in milliseconds.
class AccessLock {
public:
    bool Take(DWORD timeout);
    /// Does not free a lock that another thread owns.
    void Give();
    /// Whether the lock is held, by the caller or still after the time-out. It is not taken.
    bool IsBusy(DWORD timeout);
    /// Forgets unbalanced takes and gives, when the surface that counted them is released.
    void ResetCount();

private:
    bool WaitUntilFree(std::unique_lock<std::mutex>& lock, DWORD timeout);

    /// Guards the values below.
    std::mutex mutex_;
    std::condition_variable freed_;
    DWORD owner_ = 0;
    std::int64_t depth_ = 0;
    /// All takes less all gives, whoever made them.
    std::int64_t lockCount_ = 0;
};
