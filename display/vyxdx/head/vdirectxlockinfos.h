#pragma once

#include "display/vyxdx/head/displaystatus.h"
#include "display/vyxdx/head/pointertable.h"
#include "foundation/criticalsection.h"
#include "host/types.h"

#include <condition_variable>
#include <mutex>

class VDirectXSurfaceImplementation;

/// Who is to use the pixels during a hold.
enum class LockKind : std::uint64_t { Default = 0, RenderTarget = 4, Host = 8, Gpu = 16, MappedRenderTarget = 32 };

enum class LockLevel : std::uint64_t { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

constexpr bool Reads(LockLevel level) {
    return level == LockLevel::Read || level == LockLevel::ReadWrite;
}

constexpr bool Writes(LockLevel level) {
    return level == LockLevel::Write || level == LockLevel::ReadWrite;
}

/// Who holds the pixels of a surface and its sub-surfaces, which share this record.
///
/// There is at most one hold at a time: a read hold, or a write hold. Any number of holders may share it, as long as
/// they are of one kind; a reader may also join a write hold that reads. The first holder makes the surface's
/// `LockDxSurface` run, and the last its `UnlockDxSurface`, both under the state lock. Holds are counted, not owned:
/// any thread may end one.
class VDirectXLockInfos {
public:
    struct Request {
        VDirectXSurfaceImplementation& surface;
        HostId buffer;
        LockKind kind;
        LockLevel level;
        /// Whether to wait for a hold that stands in the way.
        bool wait;
    };

    /// Answers `LockFailed` when the hold is not to be had, among others when the caller would wait for itself.
    DisplayStatus Acquire(Request request);
    DisplayStatus EndAccess(VDirectXSurfaceImplementation& surface, HostId buffer);

    /// The kind of the hold plus its level; 0 without one.
    std::uint64_t GetLockFlags() const;
    bool IsLockedRW() const;
    bool IsLockedRWWithGPUAccess() const;

private:
    using StateLock = std::unique_lock<CriticalSection>;

    struct Hold {
        std::int64_t count = 0;
        LockKind kind = LockKind::Default;
        LockLevel level = LockLevel::None;
        /// One entry for each time a thread has taken the hold.
        DisplayTable<DWORD> holders;

        bool Exists() const { return count > 0; }
        bool IsHeldByCaller() const;
    };

    DisplayStatus AcquireReadHold(StateLock& lock, const Request& request);
    DisplayStatus AcquireWriteHold(StateLock& lock, Request request);
    DisplayStatus Join(StateLock& lock, Hold& hold, const Hold& rival, const Request& request);
    DisplayStatus Leave(Hold& hold, VDirectXSurfaceImplementation& surface, HostId buffer);
    const Hold& CurrentHold() const { return read_.Exists() ? read_ : write_; }

    mutable CriticalSection stateLock_;
    std::condition_variable_any holdEnded_;
    Hold read_;
    Hold write_;
};
