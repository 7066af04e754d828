#pragma once

#include <atomic>
#include <memory>

#include "driver/framework/cbasehook.h"
#include "driver/framework/cdrvlist.h"
#include "driver/kernel/eventwaitrecord.h"
#include "foundation/cerror.h"
#include "foundation/uniquehandle.h"
#include "host/owners.h"

class UserHookSignal;

/// One hook thread. It keeps one wait for an event pending, and runs its handler on a copy of each event.
///
/// CUserHook owns it. Deleting it stops the thread and waits for it, so its own thread must not delete it. The request,
/// the overlapped record and the event area belong to that thread; what others read is atomic.
class CHookThread : public CDrvListLink {
public:
    CHookThread(const CLogProvider& provider, VDDeviceSystem& system, std::uint64_t hookType,
                std::shared_ptr<HookHandler> handler);
    ~CHookThread() override;

    /// Registers the event area with the host and creates the events.
    bool Prepare(HostId hostObject);
    /// Starts the thread and waits until its first wait is armed.
    CError Launch();
    /// Says that the caller of Launch is done with the record, so that others may stop it.
    void Publish() { published_ = true; }
    /// Does not wait. On the hook thread itself it also ends the pending wait, after which the system is not used
    /// again.
    void RequestStop();
    /// Waits for the thread to end, and frees it.
    void Join();

    std::uint64_t HookType() const { return hookType_; }
    const HookHandler* Handler() const { return handler_.get(); }
    DWORD ThreadId() const { return threadId_; }
    bool IsHookThreadCurrent() const { return threadId_ == GetCurrentThreadId(); }
    bool IsPublished() const { return published_; }
    bool HasEnded() const { return ended_; }
    /// True while the thread has handled every event so far and waits for the next.
    bool IsIdle() const;

    static std::uint32_t ThreadProc(void* record);

private:
    enum class Outcome { Stopped, Dropped, ReturnedFromSleep };

    void Run();
    Outcome ServeEvents();
    /// Copies the completed request into the one that is served, which keeps the first error and warning of all.
    void TakeOverRequest();
    bool WaitForCompletion();
    void Deliver(const HOOK_ELEMENT_INFO& event);
    bool ArmEventWait();
    void CancelEventWait();
    bool IsWaitPending() const;
    HANDLE Device() const;
    void ReportReturnFromSleep() const;

    const CLogProvider provider_;
    VDDeviceSystem& system_;
    const std::uint64_t hookType_;
    const std::shared_ptr<HookHandler> handler_;
    std::shared_ptr<UserHookSignal> userSignal_; ///< Set for the hook that the module signals itself.

    HOOK_ELEMENT_INFO eventArea_; ///< The event being handled; the host's hook information reads it.
    UniqueHostHookEvent hostEvent_;
    UniqueHostThread hostThread_;
    UniqueHandle stopEvent_;
    UniqueHandle readyEvent_;
    UniqueHandle completionEvent_;

    EventWaitRecord request_;
    EventWaitRecord served_; ///< The request as it last completed; the handler runs on its event.
    mutable OVERLAPPED overlapped_{};
    bool listensToKernel_ = false;
    bool kernelHoldsRequest_ = false;
    CError startError_; ///< Written before the ready event is set.

    std::atomic<DWORD> threadId_ = 0;
    std::atomic<bool> published_ = false;
    std::atomic<bool> waiting_ = false;
    std::atomic<bool> ended_ = false;
};
