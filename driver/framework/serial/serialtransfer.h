#pragma once

#include "foundation/uniquehandle.h"

/// The record of one overlapped operation on a port, with an event of its own. Whoever closes the port finishes the
/// operation first.
class SerialTransfer {
public:
    bool IsUsable() const { return static_cast<bool>(event_); }
    HANDLE Event() const { return event_.get(); }
    bool IsPending() const { return !HasOverlappedIoCompleted(&record_); }
    /// Of an operation that has completed.
    DWORD ByteCount() const { return static_cast<DWORD>(record_.InternalHigh); }

    /// Forgets the last operation, and returns the record for the next.
    OVERLAPPED* Restart() {
        ResetEvent(event_.get());
        record_ = {};
        record_.hEvent = event_.get();
        return &record_;
    }

    /// Takes the result of the call that was given the record, and says whether the operation is running or done.
    bool Started(BOOL completed) {
        if (completed || GetLastError() == ERROR_IO_PENDING)
            return true;
        Restart();
        return false;
    }

    /// Waits for the operation. On failure the thread's last error says why.
    bool Finish(HANDLE file, DWORD& byteCount) { return GetOverlappedResult(file, &record_, &byteCount, TRUE); }

    void Cancel(HANDLE file) {
        DWORD byteCount = 0;
        if (IsPending()) {
            CancelIoEx(file, &record_);
            Finish(file, byteCount);
        }
        Restart();
    }

private:
    UniqueHandle event_ = CreateManualResetEvent();
    OVERLAPPED record_{};
};
