#pragma once

#include "driver/kernel/chwspecdigproperties.h"
#include "foundation/clogprovider.h"
#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"

#include <atomic>
#include <mutex>

class UserHookSignal;

/// The meeting place of the threads that issue a digitizer's grabs, wait for them and finish them.
///
/// The digitizer record owns it; command threads and hook threads call it. `lock_` keeps the use counter and the events
/// in step, so that the end of one grab cannot be taken for the end of the next. No wait for a grab holds it.
class CUserHookHdler {
public:
    /// Both arguments outlive the handler.
    CUserHookHdler(CHwSpecDigProperties& properties, UserHookSignal& frameHook);

    /// False when an event could not be created.
    bool IsValid() const;

    /// Counts a grab that is about to be issued.
    void CountGrab();
    /// Takes back the count of a grab that was never issued.
    void UncountGrab();
    /// Counts the end of a grab and wakes those who wait for it.
    void SignalGrabEvents(const CLogProvider& provider, bool setFrameEnd);

    /// Runs `cancel`, which ends the grabs in the kernel driver, then forgets them and ends every wait. No grab is
    /// counted in between.
    template <typename Cancel>
    void AbortGrabs(Cancel cancel) {
        std::lock_guard abortGuard(abortLock_);
        cancel();
        std::lock_guard guard(lock_);
        ++abortCount_;
        ForgetGrabs();
        abort_.Set();
    }
    std::uint64_t AbortCount() const { return abortCount_; }

    /// Forgets the pending grabs and ends the waits for them.
    void ForgetGrabs();
    /// Whether grabs were forgotten and none has been counted since. Their events may still be on their way.
    bool HasForgottenGrabs() const { return grabsForgotten_; }

    /// Ends every wait, now and in future, because the digitizer is being freed.
    void Close();
    bool IsClosed() const { return closed_; }

    /// When at least that many grabs are pending, makes the next wait for a frame end last until one more has ended.
    bool ExpectFrameEnd(std::int64_t pendingGrabs);

    /// Waits for V_GRAB_NEXT_FRAME, V_GRAB_END or V_GRAB_FRAME_START, or for an abort. Returns false on a time-out.
    bool Wait(const CLogProvider& provider, std::int64_t waitFlag, std::int64_t timeoutMs);

    /// Wakes the thread of the application's V_GRAB_END hook.
    void SignalHookThread(std::int64_t digitizerIndex, HostId buffer);

    /// Guards the function and user data of the hook slots.
    CriticalSection& SlotLock() { return slotLock_; }

private:
    /// An event that skips the system call for a reset that cannot change anything. `lock_` guards the flag.
    class GrabEvent {
    public:
        explicit GrabEvent(UniqueHandle handle) : handle_(std::move(handle)) {}
        HANDLE Handle() const { return handle_.get(); }
        void Set();
        void Reset();

    private:
        UniqueHandle handle_;
        bool maybeSet_ = false;
    };

    bool HasNothingToWaitFor(std::int64_t waitFlag);

    CHwSpecDigProperties& properties_;
    UserHookSignal& frameHook_;

    CriticalSection abortLock_; ///< Taken before `lock_` (docs/architecture.md). The end of a grab does not need it.
    CriticalSection lock_;
    GrabEvent frameStart_{CreateManualResetEvent()}; ///< This board never sets it.
    GrabEvent frameEnd_{CreateManualResetEvent()};
    GrabEvent grabEnd_{CreateManualResetEvent()};
    GrabEvent abort_{CreateAutoResetEvent()};
    GrabEvent grabStart_{CreateAutoResetEvent()}; ///< Nor this one.

    CriticalSection slotLock_;
    std::atomic<std::uint64_t> frameHookSignals_ = 0;
    std::atomic<std::uint64_t> abortCount_ = 0;
    std::atomic<bool> grabsForgotten_ = false;
    std::atomic<bool> closed_ = false;
};
