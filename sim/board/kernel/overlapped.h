#pragma once

#include <windows.h>

#include <atomic>

namespace sim {

/// Marks a request as pending, as the I/O manager does.
inline void MarkPending(OVERLAPPED& overlapped) {
    overlapped.Internal = STATUS_PENDING;
    ResetEvent(overlapped.hEvent);
}

/// Completes a request in the form that GetOverlappedResult reads.
inline void Complete(OVERLAPPED& overlapped, DWORD windowsError, DWORD bytes) {
    constexpr ULONG_PTR kWindowsErrorAsStatus = 0xC0070000;
    // The owner may reuse the record as soon as it sees the status.
    const HANDLE event = overlapped.hEvent;
    overlapped.InternalHigh = bytes;
    std::atomic_ref(overlapped.Internal)
        .store(windowsError == ERROR_SUCCESS ? 0 : kWindowsErrorAsStatus | windowsError);
    SetEvent(event);
}

} // namespace sim
