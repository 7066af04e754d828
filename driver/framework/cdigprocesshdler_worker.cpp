// The process handler's worker: it notices a run that has stalled, has that reported, and restarts the run.

#include <algorithm>

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/vddevicesystem.h"
#include "foundation/format.h"
#include "foundation/scopeguard.h"
#include "foundation/waittime.h"

namespace {

/// How long the worker leaves a command that holds the process lock alone.
constexpr DWORD kRetryMs = 1;

bool IsSet(const UniqueHandle& event, DWORD timeoutMs = 0) {
    return WaitForSingleObject(event.get(), timeoutMs) != WAIT_TIMEOUT;
}

UniqueHostThread StartThread(HostThreadFunction function, void* argument) {
    return UniqueHostThread(HostThreadAlloc(V_INTERNAL_HOST, V_THREAD, V_INTERNAL_THREAD, function, argument, nullptr));
}

void JoinThread(UniqueHostThread& thread) {
    HostThreadWait(thread.Get(), V_THREAD_END_WAIT, nullptr);
    thread.Reset();
}

} // namespace

bool CDigProcessHdler::StartWorker() {
    if (IsOnOwnThread()) {
        return false;
    }
    std::lock_guard guard(workerLock_);
    StopWorker();
    ResetEvent(workerStopEvent_.get());
    workerWatching_ = false;
    worker_ = StartThread(WorkerProc, this);
    if (!worker_) {
        return false;
    }
    // A worker without a context of its own ends at once, and the run would go unwatched.
    WaitForSingleObject(workerReadyEvent_.get(), INFINITE);
    if (!workerWatching_) {
        JoinThread(worker_);
        return false;
    }
    return true;
}

void CDigProcessHdler::StopWorker() {
    Trace(TraceCode::StopWorker, {Tag("IN"), 0});
    SetEvent(workerStopEvent_.get());
    JoinStoppedWorker();
    {
        // A stalled run that was waiting for its restart now simply ends.
        std::lock_guard guard(hookLock_);
        if (abortInProgress_.exchange(false) && !HasOutstandingGrabs()) {
            FinishRun();
        }
    }
    Trace(TraceCode::StopWorker, {Tag("OUT"), 0});
}

void CDigProcessHdler::JoinStoppedWorker() {
    if (IsOnOwnThread()) {
        return;
    }
    std::lock_guard guard(workerLock_);
    // The event is clear when the next run has started a new worker in the meantime.
    if (worker_ && IsSet(workerStopEvent_)) {
        JoinThread(worker_);
    }
}

/// The application may answer the report of a stall with a command, which then runs on the reporting thread.
bool CDigProcessHdler::IsOnOwnThread() const {
    return GetCurrentThreadId() == workerThreadId_ || GetCurrentThreadId() == monitorThreadId_;
}

std::uint32_t CDigProcessHdler::WorkerProc(void* handler) {
    // That command may even free the digitizer.
    const auto self = static_cast<CDigProcessHdler*>(handler)->shared_from_this();
    const HostThreadScope scope;
    self->workerThreadId_ = GetCurrentThreadId();
    self->Trace(TraceCode::Worker, {Tag("IN"), 0});
    try {
        if (VDDriverThreadContext* thread = self->EnterWorker()) {
            self->WatchForStall(*thread);
        }
    } catch (...) {
        std::lock_guard guard(self->hookLock_);
        self->FailRun(CError(errors::InsufficientHostMemory));
        self->FinishRun();
    }
    self->Trace(TraceCode::Worker, {Tag("OUT"), 0});
    self->workerThreadId_ = 0;
    return 0;
}

/// Tells the thread that starts the worker whether the worker has a context, also when getting one throws.
VDDriverThreadContext* CDigProcessHdler::EnterWorker() {
    const ScopeGuard ready([this] { SetEvent(workerReadyEvent_.get()); });
    VDDriverThreadContext* thread = GetCallingThreadContext(system_.SystemNumber());
    workerWatching_ = thread != nullptr;
    return thread;
}

void CDigProcessHdler::WatchForStall(VDDriverThreadContext& thread) {
    const std::int64_t grabTimeoutMs = Inquire(V_GRAB_TIMEOUT, V_INFINITE, thread);
    std::int64_t systemTimeoutSeconds = VDBaseSystem::kDefaultThreadTimeout;
    system_.SystemInquire(V_TIMEOUT, &systemTimeoutSeconds, thread);
    const std::int64_t abortTimeoutMs = std::max(systemTimeoutSeconds * kMillisecondsPerSecond, grabTimeoutMs);

    for (std::int64_t grabbed = grabbed_; !IsSet(workerStopEvent_, ToWaitTime(grabTimeoutMs)); grabbed = grabbed_) {
        if (!AbortStalledRun(grabbed, abortTimeoutMs, thread)) {
            continue;
        }
        RunGrabMonitor();
        std::unique_lock guard(processLock_, std::defer_lock);
        while (!guard.try_lock()) {
            if (IsSet(workerStopEvent_, kRetryMs)) {
                return;
            }
        }
        if (!IsSet(workerStopEvent_)) {
            Restart(thread);
        }
    }
}

/// Returns true when no frame has come since `grabbedBefore` was read, and the queued grabs were cancelled for it.
bool CDigProcessHdler::AbortStalledRun(std::int64_t grabbedBefore, std::int64_t timeoutMs,
                                       VDDriverThreadContext& thread) {
    const std::unique_lock processGuard(processLock_, std::try_to_lock);
    if (!processGuard) {
        return false;
    }
    ThreadContexts busy;
    {
        std::lock_guard guard(hookLock_);
        if (!running_ || grabbed_ != grabbedBefore) {
            return false;
        }
        Trace(TraceCode::NoActivity, {Tag("NBR"), queued_}, {Tag("COMP"), otherEvents_}, {Tag("GRAB"), grabbedBefore});
        firstPassBeforeStall_ = firstPass_;
        abortInProgress_ = true;
        thread.ClearError();
        busy = CancelQueued(thread);
    }
    AwaitThreadContexts(busy, thread);
    system_.DigitizerAbortGrab(digitizer_.GetProperty01(), thread);
    const std::array events{workerStopEvent_.get(), periodEvent_.get()};
    WaitForMultipleObjects(events.size(), events.data(), FALSE, ToWaitTime(timeoutMs));
    return true;
}

/// The report runs the application's error handling, so it gets a thread of its own if there is one to be had.
void CDigProcessHdler::RunGrabMonitor() {
    if (UniqueHostThread monitor = StartThread(GrabMonitor, this)) {
        JoinThread(monitor);
    } else {
        ReportNoActivity();
    }
}

std::uint32_t CDigProcessHdler::GrabMonitor(void* handler) {
    auto& self = *static_cast<CDigProcessHdler*>(handler);
    self.monitorThreadId_ = GetCurrentThreadId();
    self.ReportNoActivity();
    self.monitorThreadId_ = 0;
    return 0;
}

void CDigProcessHdler::ReportNoActivity() const {
    wchar_t what[kErrorTextLength];
    wchar_t where[kErrorTextLength];
    SPrintfW(what, std::size(what), L"%s %lld", L"No grab activity was detected on the digitizer.",
             digitizer_.GetProperty02());
    SPrintfW(where, std::size(where), L"(Error detected on %s system)", L"DirureRa");
    ReportHostError(L"VdigProcess()Grab Monitor thread:", errors::NoGrabActivity.code, L" ", what, where);
}

/// Goes on with the buffer after the last frame, and asks only for the frames that are missing.
void CDigProcessHdler::Restart(VDDriverThreadContext& thread) {
    std::unique_lock guard(hookLock_);
    if (!abortInProgress_) {
        return;
    }
    ReleaseQueued(thread);
    thread.ClearError();
    queued_ = grabbed_;
    otherEvents_ = 0;
    const std::int64_t remaining = requestedCount_ == V_INFINITE ? V_INFINITE : requestedCount_ - grabbed_;
    if (!firstPassBeforeStall_ || (requestedCount_ != V_INFINITE && remaining <= 0)) {
        FinishRun();
        return;
    }

    firstPass_ = true;
    aborted_ = false;
    abortInProgress_ = false;
    if (triggered_) {
        // By the frame count, not the ring index: in a ring of no multiple of the period, the index would mistake a
        // frame in mid-period for the first of one after a wrap, and hold it for a trigger.
        const bool startsPeriod = period_ != static_cast<std::uint64_t>(V_INFINITE) && queued_ % period_ == 0;
        SetTriggerState(startsPeriod ? V_ENABLE : V_DISABLE, thread);
    }
    const std::size_t startIndex = grabbed_ % ring_.size();
    CError error = QueueGrabs(remaining, startIndex, thread);
    Trace(TraceCode::Restart, {Tag("ASIZ"), ring_.size()}, {Tag("RSTI"), startIndex});
    if (!error.HasError() && !thread.HasError()) {
        error = Arm(thread, true);
    }
    if (error.HasError() || thread.HasError()) {
        error.SetError(ErrorId(thread.ErrorCode(), thread.Error().subCodes[0]));
        FailRun(error);
        const ThreadContexts busy = CancelQueued(thread);
        guard.unlock();
        AwaitThreadContexts(busy, thread);
        guard.lock();
        FinishRun();
    }
}
