// What the process handler does on the hook threads: count each frame and queue its grab again.

#include <algorithm>

#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/command/kernelrequest.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/vddevicesystem.h"
#include "driver/kernel/processrecords.h"

std::int64_t CDigProcessHdler::OnGrabbed(std::int64_t hookKind, HostId event, void* handler) {
    static_cast<CDigProcessHdler*>(handler)->OnBufferHook(hookKind, event, false);
    return 0;
}

std::int64_t CDigProcessHdler::OnNotGrabbed(std::int64_t hookKind, HostId event, void* handler) {
    static_cast<CDigProcessHdler*>(handler)->OnBufferHook(hookKind, event, true);
    return 0;
}

void CDigProcessHdler::OnBufferHook(std::int64_t hookKind, HostId event, bool secondHook) try {
    std::int64_t index = HOOK_ELEMENT_INFO::kNoProcessIndex;
    HostBufferGetHookInfo(event, V_BUFFER_INDEX, &index);
    if (secondHook) {
        Trace(TraceCode::NotGrabbed, {Tag("INDX"), index});
    }
    const bool grabbed = hookKind == V_MODIFIED_BUFFER;
    if (!grabbed && hookKind != V_BUFFER_SKIPPED && (hookKind & V_BUFFER_CANCELLED) == 0) {
        return;
    }

    std::unique_lock guard(hookLock_);
    // A plain grab into a hooked buffer, or one of an earlier run, is none of this run's business.
    if (index < 0 || index >= std::ssize(ring_) || !std::exchange(ring_[index].awaitsEvent, false)) {
        return;
    }
    Trace(TraceCode::BufferHook, {Tag("CMDH"), hookKind}, {ordered_ ? Tag("CB_2") : Tag("CB_1"), index},
          {Tag("DBID"), ring_[index].hostId});
    if (grabbed) {
        ++grabbed_;
    } else {
        ++otherEvents_;
    }

    VDDriverThreadContext* context = GetCallingThreadContext(system_.SystemNumber());
    if (context == nullptr) {
        throw std::bad_alloc();
    }
    // No command is there to report what goes wrong on this thread: the run keeps the error instead.
    VDDriverThreadContext& thread = *context;
    thread.ClearError();
    ThreadContexts busy;
    if (!RequeueFrame(index, thread)) {
        busy = CompleteFrame(index, thread);
    }

    const bool ended = !running_;
    guard.unlock();
    AwaitThreadContexts(busy, thread);
    thread.ClearError();
    if (ended) {
        JoinStoppedWorker();
    }
} catch (...) {
    std::lock_guard guard(hookLock_);
    FailRun(CError(errors::InsufficientHostMemory));
    FinishRun();
}

/// Returns true when the run goes on with the grab that has just ended.
bool CDigProcessHdler::RequeueFrame(std::size_t index, VDDriverThreadContext& thread) {
    if (WantsMoreGrabs() && ordered_) {
        QueueInOrder(index, thread);
    } else if (WantsMoreGrabs() || FinishesPeriod()) {
        ProcessStep(index, thread);
    } else {
        return false;
    }
    return !runError_.HasError();
}

bool CDigProcessHdler::WantsMoreGrabs() const {
    return firstPass_ && (requestedCount_ == V_INFINITE || queued_ < requestedCount_);
}

/// A stop that waits lets the frames of the current trigger arrive in full, if they have an end.
bool CDigProcessHdler::FinishesPeriod() const {
    const bool midPeriod =
        triggered_ && period_ != static_cast<std::uint64_t>(V_INFINITE) && (grabbed_ + otherEvents_) % period_ != 0;
    const bool wanted = requestedCount_ == V_INFINITE || queued_ < requestedCount_;
    return midPeriod && wanted && stopOperation_ == (V_STOP | V_WAIT) && running_ && !aborted_ && !runError_.HasError();
}

/// Frames reach the hook threads in ring order but come back in any order. The grab that has ended therefore goes to
/// the next buffer of the ring, as soon as that buffer is free.
void CDigProcessHdler::QueueInOrder(std::size_t index, VDDriverThreadContext& thread) {
    pending_.push_back({ring_[index].grabState, nextIndex_});
    ring_[index].grabState = 0;
    nextIndex_ = (nextIndex_ + 1) % ring_.size();

    while (!pending_.empty() && ring_[pending_.front().bufferIndex].grabState == 0 && WantsMoreGrabs()) {
        const CGrabBufInfo next = pending_.front();
        pending_.pop_front();
        ProcessStepOnThread(next.grabState, next.bufferIndex, thread);
    }
}

void CDigProcessHdler::ProcessStep(std::size_t index, VDDriverThreadContext& thread) {
    if (!BeginStep(index, thread)) {
        return;
    }
    // Counted before the request, since the frame may end before the request returns.
    digitizer_.Properties().IncrementCounter();
    ProcessStepRecord record;
    record.processId = processId_;
    record.handlerContextId = kernelContextId_;
    record.threadContextId = thread.KernelContextId();
    record.grabTag = ring_[index].grabState;
    CError error;
    KernelRequest::ProcessStep(system_.DeviceHeader(), record, error, thread);
    EndStep(index, error, thread);
}

void CDigProcessHdler::ProcessStepOnThread(std::uint64_t grabState, std::size_t index, VDDriverThreadContext& thread) {
    ring_[index].grabState = grabState;
    if (!BeginStep(index, thread)) {
        return;
    }
    ProcessStepOnThreadRecord record;
    record.processId = processId_;
    record.handlerContextId = kernelContextId_;
    record.threadContextId = thread.KernelContextId();
    record.grabTag = grabState;
    // This also counts the grab in the use counter.
    ProgramScaler(index, record.scaler, thread);
    CError error;
    if (thread.HasError()) {
        error.SetError(ErrorId(thread.ErrorCode(), thread.Error().subCodes[0]));
    } else {
        KernelRequest::ProcessStepOnThread(system_.DeviceHeader(), record, error, thread);
    }
    EndStep(index, error, thread);
}

bool CDigProcessHdler::BeginStep(std::size_t index, VDDriverThreadContext& thread) {
    Slot& slot = ring_[index];
    if (!IsAllocated(slot)) {
        FailRun(CError(errors::InvalidBufferId));
        return false;
    }
    const std::uint64_t context = thread.KernelContextId();
    if (context != 0 && std::ranges::find(threadContexts_, context) == threadContexts_.end()) {
        threadContexts_.push_back(context);
    }
    HostBufferControl(slot.hostId, V_GRAB_STATE, V_GRAB_REQUEUED);
    system_.PrepareProcessBuffer(*slot.record, digitizer_, index, thread);
    return true;
}

void CDigProcessHdler::EndStep(std::size_t index, CError error, VDDriverThreadContext& thread) {
    if (error.HasError()) {
        digitizer_.Properties().DecrementCounter();
        HostBufferControl(ring_[index].hostId, V_GRAB_STATE, V_GRAB_DROPPED);
    } else {
        CountQueuedGrab(ring_[index], thread);
        if (thread.HasError()) {
            error.SetError(ErrorId(thread.ErrorCode(), thread.Error().subCodes[0]));
        }
    }
    if (error.HasError()) {
        FailRun(error);
    }
}

CDigProcessHdler::ThreadContexts CDigProcessHdler::CompleteFrame(std::size_t index, VDDriverThreadContext& thread) {
    if (HasOutstandingGrabs()) {
        // The grabs that are left belong to the next trigger, which nobody waits for.
        if (triggered_ && !aborted_ && (grabbed_ + otherEvents_) % period_ == 0) {
            return CancelQueued(thread);
        }
        return {};
    }
    if (triggered_) {
        Trace(TraceCode::Complete, {Tag("INDX"), index}, {Tag("FLAG"), RequestedCount()});
    } else {
        Trace(TraceCode::Complete, {Tag("INDX"), index});
    }
    queued_ -= std::exchange(otherEvents_, 0);
    if (abortInProgress_) {
        SetEvent(periodEvent_.get());
    } else {
        FinishRun();
    }
    return {};
}

/// Lets the run drain; the stop that follows returns the error.
void CDigProcessHdler::FailRun(const CError& error) {
    runError_.Merge(error);
    firstPass_ = false;
}

void CDigProcessHdler::FinishRun() {
    // Nobody has to stop an asynchronous sequence, so its worker is told here.
    if ((operationFlag_ & V_ASYNCHRONOUS) != 0 && requestedCount_ != V_INFINITE) {
        SetEvent(workerStopEvent_.get());
    }
    abortInProgress_ = false;
    running_ = false;
    SetEvent(doneEvent_.get());
}
