#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "foundation/cerror.h"
#include "foundation/clog.h"
#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"
#include "host/constants.h"
#include "host/owners.h"

class VDBufferInfo;
class VDDeviceSystem;
class VDDigitizerInfo;
class VDDriverThreadContext;
struct ScalerBlock;

/// A grab that has ended and waits until the next buffer of the ring is free to receive it.
struct CGrabBufInfo {
    std::uint64_t grabState;
    std::size_t bufferIndex;
};

/// The engine of grab-and-process. It keeps one grab queued for each buffer of a ring, queues it again when the host
/// has processed the frame, ends after a given count or on request, and restarts a grab that has stalled.
///
/// The digitizer record owns it and calls Shutdown before letting it go. Command threads start and stop it, the
/// digitizer's hook threads deliver its frames, and a worker thread watches for a stall.
///
/// The locks, which come before the digitizer's lock 0 in the lock order of docs/architecture.md:
/// - The process lock serialises starts, stops and restarts. The worker only ever tries it.
/// - `workerLock_` guards the worker's thread. The worker never takes it.
/// - `hookLock_` guards the ring and the counters. No thread is awaited while it is held.
class CDigProcessHdler : public CLogProvider, public std::enable_shared_from_this<CDigProcessHdler> {
public:
    /// One buffer of the processing list.
    struct Buffer {
        HostId hostId;
        std::shared_ptr<VDBufferInfo> record;
    };

    CDigProcessHdler(VDDeviceSystem& system, VDDigitizerInfo& digitizer, std::int64_t count,
                     std::uint64_t kernelContextId);

    /// False when its events could not be created.
    bool IsValid() const { return doneEvent_ && periodEvent_ && workerStopEvent_ && workerReadyEvent_; }
    /// Ends a run, frees the kernel context and refuses every later start.
    void Shutdown(VDDriverThreadContext& thread);

    CriticalSection& ProcessLock() { return processLock_; }
    /// A run that is being restarted counts as running.
    bool IsRunning() const { return running_; }
    /// The buffers that the run has grabs for.
    std::int64_t BufferCount() const { return inFlight_; }
    std::int64_t RequestedCount() const { return requestedCount_; }
    void SetStopOperation(std::int64_t operation) { stopOperation_ = operation; }
    /// The kernel hook type on which the digitizer's frames arrive.
    std::uint64_t FrameHookType() const;

    // The caller of the next four holds the process lock.

    /// Hooks the buffers and queues their grabs, which wait for Arm. After a failure of either, call Stop.
    CError Start(std::span<const Buffer> buffers, std::int64_t operation, std::int64_t operationFlag,
                 std::int64_t count, VDDriverThreadContext& thread);
    CError Arm(VDDriverThreadContext& thread, bool restart = false);
    /// Cancels the queued grabs. Each still yields an event. It then waits for the hook threads' contexts to finish
    /// their own queued work, so the caller must not hold the hook lock.
    void AbortQueued(VDDriverThreadContext& thread);
    /// Gives the grabs back to the kernel driver, unhooks the buffers and releases whoever waits. Also returns the
    /// error that cut the run short, if one did.
    CError Stop(VDDriverThreadContext& thread);

    // The caller of the next three should not hold it: they wait for threads that may be asking for it.

    /// Returns false when the run has not ended within the time-out, or has no hook thread left to end it.
    bool Wait(std::int64_t timeoutMs);
    /// Lets the events of a run that was stopped early pass, so that they are not taken for those of the next run.
    void AwaitLateEvents();
    void StopWorker();

    /// Lets the run come to its end by queueing no further grab.
    void RefreshThreadContexts(VDDriverThreadContext& thread);

private:
    enum class TraceCode : std::uint32_t {
        Worker = 205,
        NoActivity = 206,
        Restart = 207,
        StopWorker = 208,
        BufferHook = 209,
        NotGrabbed = 210,
        Complete = 211,
        Abort = 212,
        Wait = 213,
        Arm = 214,
        BuildRing = 216,
        RegisterHooks = 217,
    };

    /// Kernel contexts of the hook threads.
    using ThreadContexts = std::vector<std::uint64_t>;

    struct Slot : Buffer {
        std::uint64_t grabState = 0; ///< The kernel driver's tag of the grab that belongs to the buffer; 0 for none.
        bool awaitsEvent = false;
    };

    void Trace(TraceCode code, TraceField first = {}, TraceField second = {}, TraceField third = {}) const {
        ::Trace(TraceSwitch::Digitizers, *this, static_cast<std::uint32_t>(code), first, second, third);
    }
    std::int64_t Inquire(std::int64_t type, std::int64_t fallback, VDDriverThreadContext& thread) const;

    // Cancelling. CancelQueued runs under the hook lock, and returns the contexts that AwaitThreadContexts then waits
    // for, once the lock has been left.
    void AbortOutstanding(VDDriverThreadContext& thread);
    ThreadContexts CancelQueued(VDDriverThreadContext& thread);
    void AwaitThreadContexts(const ThreadContexts& contexts, VDDriverThreadContext& thread);

    // Starting and stopping, under the hook lock.
    void Configure(std::int64_t operation, std::int64_t operationFlag, std::int64_t count,
                   VDDriverThreadContext& thread);
    void BuildRing(std::span<const Buffer> buffers);
    CError QueueGrabs(std::int64_t count, std::size_t startIndex, VDDriverThreadContext& thread);
    CError QueueFirstGrab(std::size_t index, VDDriverThreadContext& thread);
    CError ReleaseQueued(VDDriverThreadContext& thread);
    CError ReleaseRun(VDDriverThreadContext& thread);
    void RegisterBufferHooks();
    void UnregisterBufferHooks();
    bool IsAllocated(const Slot& slot) const;
    void ProgramScaler(std::size_t index, ScalerBlock& block, VDDriverThreadContext& thread);
    void SetTriggerState(std::int64_t state, VDDriverThreadContext& thread);
    void CountQueuedGrab(Slot& slot, VDDriverThreadContext& thread);

    // Frames, on the hook threads.
    static std::int64_t OnGrabbed(std::int64_t hookKind, HostId event, void* handler);
    static std::int64_t OnNotGrabbed(std::int64_t hookKind, HostId event, void* handler);
    void OnBufferHook(std::int64_t hookKind, HostId event, bool secondHook);
    bool RequeueFrame(std::size_t index, VDDriverThreadContext& thread);
    bool WantsMoreGrabs() const;
    bool FinishesPeriod() const;
    void QueueInOrder(std::size_t index, VDDriverThreadContext& thread);
    void ProcessStep(std::size_t index, VDDriverThreadContext& thread);
    void ProcessStepOnThread(std::uint64_t grabState, std::size_t index, VDDriverThreadContext& thread);
    bool BeginStep(std::size_t index, VDDriverThreadContext& thread);
    void EndStep(std::size_t index, CError error, VDDriverThreadContext& thread);
    /// Returns the contexts to await when it has cancelled the rest of the run.
    ThreadContexts CompleteFrame(std::size_t index, VDDriverThreadContext& thread);
    bool HasOutstandingGrabs() const { return grabbed_ + otherEvents_ < queued_; }
    void FailRun(const CError& error);
    void FinishRun();

    // The worker and its grab monitor.
    bool StartWorker();
    void JoinStoppedWorker();
    bool IsOnOwnThread() const;
    static std::uint32_t WorkerProc(void* handler);
    VDDriverThreadContext* EnterWorker();
    static std::uint32_t GrabMonitor(void* handler);
    void WatchForStall(VDDriverThreadContext& thread);
    bool AbortStalledRun(std::int64_t grabbedBefore, std::int64_t timeoutMs, VDDriverThreadContext& thread);
    void RunGrabMonitor();
    void ReportNoActivity() const;
    void Restart(VDDriverThreadContext& thread);

    VDDeviceSystem& system_;
    VDDigitizerInfo& digitizer_;
    const std::uint64_t kernelContextId_;

    CriticalSection processLock_{LockRank::Process};
    bool closed_ = false;

    mutable CriticalSection hookLock_{LockRank::ProcessHook};
    std::vector<Slot> ring_; ///< Empty from a stop to the next start.
    std::deque<CGrabBufInfo> pending_;
    ThreadContexts threadContexts_; ///< The kernel contexts on which hook threads have queued grabs.
    std::size_t nextIndex_ = 0;
    std::uint64_t processId_ = 0;
    std::int64_t operation_ = 0;
    std::int64_t operationFlag_ = 0;
    std::int64_t queued_ = 0;
    std::int64_t otherEvents_ = 0; ///< Grabs that ended without a frame.
    std::uint64_t period_ = 1;     ///< The frames that one trigger starts; all ones when it starts them all.
    bool triggered_ = false;       ///< Only the first grab of each period waits for the trigger.
    bool ordered_ = false;         ///< Several hook threads deliver the frames, in any order.
    bool firstPass_ = true;        ///< Cleared to let the run drain.
    bool firstPassBeforeStall_ = false;
    CError runError_;

    // Changed under the hook lock, and read without it.
    std::atomic<std::int64_t> grabbed_ = 0;
    std::atomic<std::int64_t> inFlight_ = 0;
    std::atomic<std::int64_t> requestedCount_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> aborted_ = false;
    std::atomic<bool> abortInProgress_ = false; ///< From the abort of a stalled run to its restart.
    std::atomic<bool> lateEvents_ = false;

    std::atomic<std::int64_t> stopOperation_ = 0;
    const UniqueHandle doneEvent_ = CreateManualResetEvent();
    const UniqueHandle periodEvent_ = CreateManualResetEvent(); ///< Takes the done event's place during a stall.

    CriticalSection workerLock_{LockRank::ProcessWorker};
    UniqueHostThread worker_;
    std::atomic<DWORD> workerThreadId_ = 0;
    std::atomic<DWORD> monitorThreadId_ = 0;
    const UniqueHandle workerStopEvent_ = CreateManualResetEvent();
    const UniqueHandle workerReadyEvent_ = CreateAutoResetEvent(); ///< Set once the worker knows whether it can watch.
    std::atomic<bool> workerWatching_ = false;
};
