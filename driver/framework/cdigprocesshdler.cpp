#include "driver/framework/cdigprocesshdler.h"

#include <algorithm>

#include "driver/command/kernelrequest.h"
#include "driver/framework/vddevicesystem.h"
#include "driver/kernel/processrecords.h"
#include "foundation/scopeguard.h"

namespace {

/// The value of V_THREAD_COMMANDS_ABORT that cancels every grab queued on a context.
constexpr std::int64_t kCancelQueuedGrabs = 0x1001000;

/// How often a waiting thread looks whether the events that it waits for can still come.
constexpr std::int64_t kWaitSliceMs = 500;
/// The application's callback may hold a hook thread up for any time, so late events are not awaited for ever.
constexpr ULONGLONG kLateEventsTimeoutMs = 2000;

} // namespace

CDigProcessHdler::CDigProcessHdler(VDDeviceSystem& system, VDDigitizerInfo& digitizer, std::int64_t count,
                                   std::uint64_t kernelContextId)
    : CLogProvider(providers::ProcessHandler, system.DeviceNumber(), digitizer.GetProperty01()), system_(system),
      digitizer_(digitizer), kernelContextId_(kernelContextId), requestedCount_(count) {}

void CDigProcessHdler::Shutdown(VDDriverThreadContext& thread) {
    StopWorker();
    {
        std::lock_guard processGuard(processLock_);
        closed_ = true;
        {
            // The hook threads may be gone already, and their kernel contexts with them.
            std::lock_guard guard(hookLock_);
            threadContexts_.clear();
        }
        CError error = Stop(thread);
        KernelRequest::ContextFree(system_.DeviceHeader(), kernelContextId_, error, thread);
    }
    AwaitLateEvents();
}

std::uint64_t CDigProcessHdler::FrameHookType() const {
    return kKernelHookFrameDone | digitizer_.Properties().deviceNumber;
}

CError CDigProcessHdler::Start(std::span<const Buffer> buffers, std::int64_t operation, std::int64_t operationFlag,
                               std::int64_t count, VDDriverThreadContext& thread) {
    if (closed_) {
        return CError(errors::InvalidDigitizerId);
    }
    AbortOutstanding(thread);
    std::lock_guard guard(hookLock_);
    // An asynchronous sequence that ended by itself still has its grabs and its hooks.
    if (const CError error = ReleaseRun(thread); error.HasError()) {
        return error;
    }
    Trace(TraceCode::RegisterHooks);
    if (buffers.size() > system_.Parameters().maxProcessBuffers) {
        return CError(errors::BufferListTooLarge);
    }
    BuildRing(buffers);
    Configure(operation, operationFlag, count, thread);
    RegisterBufferHooks();
    return QueueGrabs(count, 0, thread);
}

CError CDigProcessHdler::Arm(VDDriverThreadContext& thread, bool restart) {
    if (!restart) {
        const bool monitored = Inquire(V_PROCESS_GRAB_MONITOR, V_DISABLE, thread) == V_ENABLE;
        const bool canTimeOut = Inquire(V_GRAB_TIMEOUT, V_INFINITE, thread) != V_INFINITE;
        if (monitored && canTimeOut && !StartWorker()) {
            return CError(errors::WatchdogThreadFailed);
        }
    }
    Trace(TraceCode::Arm);
    ProcessArmRecord record;
    record.handlerContextId = kernelContextId_;
    record.firstStart = !restart;
    {
        // Set before the request: a short sequence can end before the request returns. It stays clear when another
        // thread has aborted all the grabs in the meantime.
        std::lock_guard guard(hookLock_);
        record.processId = processId_;
        running_ = HasOutstandingGrabs();
    }
    CError error;
    {
        std::lock_guard guard(digitizer_.FirstLock());
        KernelRequest::ProcessRequestA1C(system_.DeviceHeader(), record, error, thread);
    }
    if (error.HasError()) {
        // The grabs were never armed, so no frame will end the run. The worker reads the digitizer, so it is stopped
        // after its lock is left.
        {
            std::lock_guard guard(hookLock_);
            running_ = false;
        }
        if (!restart) {
            StopWorker();
        }
    }
    return error;
}

void CDigProcessHdler::RefreshThreadContexts(VDDriverThreadContext& thread) {
    std::lock_guard guard(hookLock_);
    digitizer_.OnProcessEnding(thread);
    firstPass_ = false;
}

void CDigProcessHdler::AbortQueued(VDDriverThreadContext& thread) {
    ThreadContexts busy;
    {
        std::lock_guard guard(hookLock_);
        busy = CancelQueued(thread);
    }
    AwaitThreadContexts(busy, thread);
}

void CDigProcessHdler::AbortOutstanding(VDDriverThreadContext& thread) {
    ThreadContexts busy;
    {
        std::lock_guard guard(hookLock_);
        if (!HasOutstandingGrabs() || aborted_) {
            return;
        }
        busy = CancelQueued(thread);
    }
    AwaitThreadContexts(busy, thread);
}

CDigProcessHdler::ThreadContexts CDigProcessHdler::CancelQueued(VDDriverThreadContext& thread) {
    if (ring_.empty()) {
        return {};
    }
    RefreshThreadContexts(thread);
    Trace(TraceCode::Abort);
    CError error;
    KernelRequest::ContextControl(system_.DeviceHeader(), kernelContextId_, V_THREAD_COMMANDS_ABORT, kCancelQueuedGrabs,
                                  error, thread);
    aborted_ = true;
    system_.ProcessHandlerNotify265();
    // Before the hook threads' contexts are awaited, since that happens outside the hook lock, when a new run may
    // already own the trigger.
    if (triggered_) {
        SetTriggerState(V_ENABLE, thread);
    }
    return threadContexts_;
}

void CDigProcessHdler::AwaitThreadContexts(const ThreadContexts& contexts, VDDriverThreadContext& thread) {
    CError error;
    for (const std::uint64_t context : contexts) {
        KernelRequest::ContextInquire(system_.DeviceHeader(), context, V_THREAD_WAIT, error, thread);
    }
}

CError CDigProcessHdler::Stop(VDDriverThreadContext& thread) {
    digitizer_.OnLastGrabQueued();
    StopWorker();
    AbortOutstanding(thread);
    std::lock_guard guard(hookLock_);
    CError error = std::exchange(runError_, {});
    error.Merge(ReleaseRun(thread));
    digitizer_.OnProcessStopped();
    SetEvent(doneEvent_.get());
    SetEvent(periodEvent_.get());
    return error;
}

bool CDigProcessHdler::Wait(std::int64_t timeoutMs) {
    if (!running_) {
        return true;
    }
    Trace(TraceCode::Wait, {Tag("BEFO"), 0}, {Tag("TOUT"), timeoutMs});
    const ScopeGuard traceEnd([&] { Trace(TraceCode::Wait, {Tag("AFTR"), 0}); });
    for (std::int64_t remainingMs = timeoutMs; remainingMs != 0 && running_;) {
        const std::int64_t sliceMs = remainingMs < 0 ? kWaitSliceMs : std::min(remainingMs, kWaitSliceMs);
        if (WaitForSingleObject(doneEvent_.get(), static_cast<DWORD>(sliceMs)) != WAIT_TIMEOUT) {
            return true;
        }
        remainingMs -= remainingMs < 0 ? 0 : sliceMs;

        const bool abortedForGood = aborted_ && !abortInProgress_;
        const CUserHook::Activity activity = system_.GetHookActivity(FrameHookType());
        if (activity == CUserHook::Activity::None) {
            break;
        }
        // Every cancelled grab has been reported, so the rest never will be: its buffer was freed, for instance.
        if (abortedForGood && activity == CUserHook::Activity::Idle) {
            return true;
        }
    }
    return !running_;
}

void CDigProcessHdler::AwaitLateEvents() {
    if (!lateEvents_ || running_ || system_.IsInHookThread(FrameHookType())) {
        return;
    }
    const ULONGLONG deadline = GetTickCount64() + kLateEventsTimeoutMs;
    while (system_.GetHookActivity(FrameHookType()) == CUserHook::Activity::Busy && GetTickCount64() < deadline) {
        HostSleep(1);
    }
    lateEvents_ = false;
}

std::int64_t CDigProcessHdler::Inquire(std::int64_t type, std::int64_t fallback, VDDriverThreadContext& thread) const {
    std::int64_t value = fallback;
    system_.DigitizerInquire(digitizer_.GetProperty01(), type, &value, thread);
    return value;
}

void CDigProcessHdler::Configure(std::int64_t operation, std::int64_t operationFlag, std::int64_t count,
                                 VDDriverThreadContext& thread) {
    operation_ = operation;
    operationFlag_ = operationFlag;
    requestedCount_ = count;
    queued_ = 0;
    grabbed_ = 0;
    otherEvents_ = 0;
    period_ = 1;
    firstPass_ = true;
    aborted_ = false;
    abortInProgress_ = false;
    ordered_ = system_.hookThreadCount_ > 1;
    runError_ = {};
    threadContexts_.clear();
    digitizer_.Properties().ResetCounter();

    triggered_ =
        (operationFlag & V_TRIGGER_FOR_FIRST_GRAB) != 0 && Inquire(V_GRAB_TRIGGER_STATE, V_DISABLE, thread) == V_ENABLE;
    if (triggered_) {
        period_ = count != 0 ? static_cast<std::uint64_t>(count) : ring_.size();
        requestedCount_ = operation == V_START ? V_INFINITE : count;
    }
}

void CDigProcessHdler::BuildRing(std::span<const Buffer> buffers) {
    Trace(TraceCode::BuildRing, {Tag("IN"), buffers.size()});
    ring_.reserve(buffers.size());
    for (const Buffer& buffer : buffers) {
        // The host's record dies with its buffer, which the application may free during a run. So the grab states that
        // the hook threads work with are kept in the ring.
        const HostBufferUserArea* area = nullptr;
        HostBufferInquire(buffer.hostId, V_BUFFER_USER_AREA, &area);
        if (area != nullptr && area->driverRecord != nullptr) {
            *area->driverRecord = {.bufferNumber = buffer.record->descriptor.number};
        }
        ring_.push_back({buffer});
    }
    Trace(TraceCode::BuildRing, {Tag("OUT"), ring_.size()});
}

/// `count` is the number of frames still wanted, or V_INFINITE.
CError CDigProcessHdler::QueueGrabs(std::int64_t count, std::size_t startIndex, VDDriverThreadContext& thread) {
    const bool wholeRing = (operation_ & V_START) != 0;
    const std::size_t grabCount = wholeRing ? ring_.size() : std::min<std::size_t>(count, ring_.size());
    ResetEvent(doneEvent_.get());
    ResetEvent(periodEvent_.get());
    nextIndex_ = startIndex;
    inFlight_ = 0;
    for (std::size_t i = 0; i < grabCount; ++i) {
        if (const CError error = QueueFirstGrab(nextIndex_, thread); error.HasError() || thread.HasError()) {
            return error;
        }
        ++inFlight_;
        nextIndex_ = (nextIndex_ + 1) % ring_.size();
    }
    return {};
}

CError CDigProcessHdler::QueueFirstGrab(std::size_t index, VDDriverThreadContext& thread) {
    Slot& slot = ring_[index];
    if (!IsAllocated(slot)) {
        return CError(errors::InvalidBufferId);
    }
    ProcessStartRecord record;
    {
        std::lock_guard guard(digitizer_.FirstLock());
        system_.FillGrabDescriptor(digitizer_, VDDeviceSystem::kProcessGrabMode, kernelContextId_, record);
        ProgramScaler(index, record.scaler, thread);
    }
    CError error;
    if (thread.HasError()) {
        return error;
    }
    KernelRequest::ProcessStart(system_.DeviceHeader(), record, error, thread);
    if (!error.HasError()) {
        processId_ = record.ProcessId();
        slot.grabState = record.grabTag;
        CountQueuedGrab(slot, thread);
        HostBufferControl(slot.hostId, V_GRAB_STATE, V_GRAB_QUEUED);
    }
    return error;
}

void CDigProcessHdler::ProgramScaler(std::size_t index, ScalerBlock& block, VDDriverThreadContext& thread) {
    const int passes = digitizer_.GetProperty15() != 0 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        system_.ProgramGrabScaler(*ring_[index].record, digitizer_, block, index, pass, thread);
    }
}

void CDigProcessHdler::CountQueuedGrab(Slot& slot, VDDriverThreadContext& thread) {
    slot.awaitsEvent = true;
    ++queued_;
    if (triggered_ && period_ > 1) {
        // The state set now applies to the next grab that is queued.
        const std::uint64_t position = queued_ % period_;
        if (position <= 1) {
            SetTriggerState(position == 0 ? V_ENABLE : V_DISABLE, thread);
        }
    }
    if (queued_ == requestedCount_) {
        digitizer_.OnLastGrabQueued();
    }
}

/// Sends the control on the handler's kernel context, where it takes its place among the queued grabs.
void CDigProcessHdler::SetTriggerState(std::int64_t state, VDDriverThreadContext& thread) {
    thread.BorrowKernelContext(kernelContextId_);
    const ScopeGuard giveBack([&] { thread.BorrowKernelContext(0); });
    system_.DigitizerControl(digitizer_.GetProperty01(), V_GRAB_TRIGGER_STATE, TypedValue::FromInt64(state), thread);
}

CError CDigProcessHdler::ReleaseQueued(VDDriverThreadContext& thread) {
    CError error;
    const auto release = [&](std::uint64_t grabState) {
        ProcessStopRecord record;
        record.processId = processId_;
        record.grabTag = grabState;
        record.handlerContextId = kernelContextId_;
        KernelRequest::ProcessStop(system_.DeviceHeader(), record, error, thread);
    };
    for (Slot& slot : ring_) {
        slot.awaitsEvent = false;
        if (slot.grabState != 0) {
            release(std::exchange(slot.grabState, 0));
        }
    }
    for (const CGrabBufInfo& waiting : pending_) {
        release(waiting.grabState);
    }
    pending_.clear();
    return error;
}

CError CDigProcessHdler::ReleaseRun(VDDriverThreadContext& thread) {
    if (ring_.empty()) {
        return {};
    }
    // AbortOutstanding has cancelled them; their events may still come.
    if (HasOutstandingGrabs()) {
        lateEvents_ = true;
    }
    const CError error = ReleaseQueued(thread);
    UnregisterBufferHooks();
    ring_.clear();
    requestedCount_ = 0;
    running_ = false;
    abortInProgress_ = false;
    digitizer_.Properties().ResetCounter();
    return error;
}

void CDigProcessHdler::RegisterBufferHooks() {
    for (const Slot& slot : ring_) {
        HostBufferHookFunction(slot.hostId, V_BUFFER_HOOK_GRABBED, OnGrabbed, this);
        HostBufferHookFunction(slot.hostId, V_BUFFER_HOOK_NOT_GRABBED, OnNotGrabbed, this);
    }
}

void CDigProcessHdler::UnregisterBufferHooks() {
    for (const Slot& slot : ring_) {
        if (IsAllocated(slot)) {
            HostBufferHookFunction(slot.hostId, V_BUFFER_HOOK_GRABBED | V_UNHOOK, OnGrabbed, this);
            HostBufferHookFunction(slot.hostId, V_BUFFER_HOOK_NOT_GRABBED | V_UNHOOK, OnNotGrabbed, this);
        }
    }
}

bool CDigProcessHdler::IsAllocated(const Slot& slot) const {
    return system_.FindBuffer(slot.record->descriptor.number) == slot.record;
}
