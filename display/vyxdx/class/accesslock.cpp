#include "display/vyxdx/head/accesslock.h"

#include "display/vyxdx/head/displaytracer.h"

bool AccessLock::WaitUntilFree(std::unique_lock<std::mutex>& lock, DWORD timeout) {
    const auto isFree = [this] { return depth_ == 0; };
    if (timeout == INFINITE)
        freed_.wait(lock, isFree);
    else if (timeout != 0)
        freed_.wait_for(lock, std::chrono::milliseconds(timeout), isFree);
    return isFree();
}

bool AccessLock::Take(DWORD timeout) {
    std::unique_lock lock(mutex_);
    if (owner_ != GetCurrentThreadId() && !WaitUntilFree(lock, timeout))
        return false;
    owner_ = GetCurrentThreadId();
    ++depth_;
    ++lockCount_;
    return true;
}

void AccessLock::Give() {
    const std::lock_guard lock(mutex_);
    if (--lockCount_ < 0)
        TraceDisplayAssertion("NewVal>=0", "Lock count can't be negative");
    if (owner_ == GetCurrentThreadId() && --depth_ == 0) {
        owner_ = 0;
        freed_.notify_all();
    }
}

bool AccessLock::IsBusy(DWORD timeout) {
    std::unique_lock lock(mutex_);
    return owner_ == GetCurrentThreadId() || !WaitUntilFree(lock, timeout);
}

void AccessLock::ResetCount() {
    const std::lock_guard lock(mutex_);
    lockCount_ = 0;
}
