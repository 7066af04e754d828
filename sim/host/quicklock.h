#pragma once

#include <windows.h>

namespace sim {

/// The lock of the control, inquire and frame paths. Uncontended, it costs a third of a `Lock` under Wine.
class QuickLock {
public:
    QuickLock() { InitializeCriticalSection(&section_); }
    QuickLock(const QuickLock&) = delete;
    QuickLock& operator=(const QuickLock&) = delete;
    ~QuickLock() { DeleteCriticalSection(&section_); }

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

} // namespace sim
