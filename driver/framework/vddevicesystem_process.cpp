// The grab-and-process command: it checks its arguments and drives the digitizer's process handler.

#include "driver/command/kernelrequest.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/vddevicesystem.h"
#include "foundation/scopeguard.h"

namespace {

// Carries out one grab-and-process command on the digitizer's process handler. A start or sequence
// settles the frame count, creates the handler if there is none, turns the buffer ids into a ring
// and then queues and arms it under the handler's process lock; a synchronous one also waits for
// the run and stops it. A stop winds down the run of an earlier command. Failures gather in the
// thread context, which the steps test before going on, and DigitizerProcess returns kSuccess in
// either case.
class ProcessCommand {
public:
    ProcessCommand(VDDeviceSystem& system, VDDigitizerInfo& digitizer, std::span<const HostId> bufferIds,
                   std::int64_t operation, std::int64_t flag, VDDriverThreadContext& thread)
        : system_(system), digitizer_(digitizer), thread_(thread), buffers_(bufferIds.begin(), bufferIds.end()),
          operation_(operation), flag_(flag), timeoutMs_(digitizer.GetProcessTimeout()),
          handler_(digitizer.ProcessHandler()) {}

    void Run() {
        const bool valid = CheckOperationAndFlag();
        // Without a start or sequence bit only a stop is left. Stopping a digitizer that never had
        // a handler does nothing and reports no error.
        if (!Has(V_START | V_SEQUENCE)) {
            if (valid && Has(V_STOP) && handler_) {
                Stop();
            }
            return;
        }
        if (valid && SettleFrameCount()) {
            Start();
        }
        // Even after a failure, so a synchronous start that is refused stops the run that was in its way.
        if (handler_ && (flag_ & V_SYNCHRONOUS) != 0) {
            AwaitAndStop();
        }
    }

private:
    bool Has(std::int64_t bits) const { return (operation_ & bits) != 0; }

    bool Fail(ErrorId error) {
        thread_.SetError(error);
        return false;
    }

    bool CheckOperationAndFlag() {
        if (operation_ == (V_START | V_STOP) || operation_ == (V_START | V_SEQUENCE)) {
            return Fail(errors::InvalidOperationCombination);
        }
        switch (flag_) {
        case V_DEFAULT:
            // A sequence is waited for by default, while a start returns at once. The resolved
            // flag is written back because Run tests it later.
            flag_ = Has(V_SEQUENCE) ? V_SYNCHRONOUS : V_ASYNCHRONOUS;
            return true;
        case V_SYNCHRONOUS:
        case V_ASYNCHRONOUS:
            return true;
        case V_TRIGGER_FOR_FIRST_GRAB:
        case V_TRIGGER_FOR_FIRST_GRAB | V_SYNCHRONOUS:
        case V_TRIGGER_FOR_FIRST_GRAB | V_ASYNCHRONOUS:
            if (!system_.IsTriggerForFirstGrabSupported()) {
                return Fail(errors::FirstGrabTriggerNotOnSystem);
            }
            if (flag_ == V_TRIGGER_FOR_FIRST_GRAB) {
                // The trigger flag alone leaves the mode open, so it is filled in by the same
                // rule: asynchronous for a start, otherwise synchronous.
                flag_ |= Has(V_START) ? V_ASYNCHRONOUS : V_SYNCHRONOUS;
            }
            return true;
        default:
            return Fail(errors::InvalidOperationFlagAttribute);
        }
    }

    bool SettleFrameCount() {
        if (handler_) {
            // This clears the operation that an earlier Stop recorded in the handler, so that it
            // does not carry over into a new run.
            handler_->SetStopOperation(0);
        }
        const std::int64_t count = operation_ >> V_FRAME_COUNT_SHIFT;
        const bool triggered = (flag_ & V_TRIGGER_FOR_FIRST_GRAB) != 0;
        if (Has(V_SEQUENCE)) {
            // A sequence without a count takes one frame for each buffer given: 4 buffers make 4
            // frames.
            frameCount_ = count != 0 ? count : std::ssize(buffers_);
        }
        if (Has(V_START) && triggered) {
            frameCount_ = count != V_FRAME_COUNT_UNLIMITED ? count : V_INFINITE;
            digitizer_.DefaultStatus(true, frameCount_);
        }
        // A count below that of an endless run would queue nothing again, and yet never be reached.
        if ((Has(V_START) && operation_ != V_START && !triggered) || frameCount_ < V_INFINITE) {
            return Fail(errors::InvalidOperationCombination);
        }
        return true;
    }

    void Start() {
        {
            // The lock makes the test and the creation one step, so two commands that start
            // together cannot each create a handler.
            std::lock_guard guard(digitizer_.FirstLock());
            if (!digitizer_.ProcessHandler()) {
                system_.CreateProcessHandler(digitizer_, frameCount_, thread_);
            }
            handler_ = digitizer_.ProcessHandler();
        }
        if (!handler_) {
            thread_.SetError(errors::InvalidDigitizerId);
        }
        // This first idle test is made without the process lock. It refuses early, before the
        // buffers are checked, but cannot settle the matter.
        if (thread_.HasError() || !CheckIdle() || !ResolveBuffers()) {
            return;
        }
        handler_->AwaitLateEvents();

        std::lock_guard guard(handler_->ProcessLock());
        // Another command may have started a run since the first test. Under the process lock the
        // answer holds until the new run is armed.
        if (CheckIdle()) {
            QueueAndArm();
        }
    }

    bool CheckIdle() { return !handler_->IsRunning() || Fail(errors::ProcessAlreadyInProgress); }

    bool ResolveBuffers() {
        digitizer_.CheckBufferContainers(buffers_, thread_);
        if (thread_.HasError() || buffers_.empty()) {
            return Fail(errors::InvalidBufferFormatOrSize);
        }
        const std::int64_t digitizer = digitizer_.GetProperty01();
        for (const HostBufferInfo& buffer : buffers_) {
            const std::int64_t number = HostBufferInquire(buffer.Target(), V_DRIVER_NUMBER, nullptr);
            // The number of another system's buffer may well name one of this system.
            auto record = system_.FindBuffer(number);
            if (!record || record->descriptor.hostVisibleId != buffer.Target() ||
                system_.ValidateGrabBuffer(digitizer, number, VDDeviceSystem::kProcessGrabMode, thread_) ==
                    kNotSupported) {
                return Fail(errors::InvalidBufferFormatOrSize);
            }
            special_ = special_ || system_.IsSpecialProcessBuffer(digitizer, number, thread_);
            // The ring keeps the order of the ids given, and a buffer named twice gets two
            // entries. The record moves into the ring, which holds on to it.
            ring_.push_back({buffer.Target(), std::move(record)});
        }
        // Validation may leave an error without answering kNotSupported, so the context decides as
        // well.
        return !thread_.HasError();
    }

    void QueueAndArm() {
        // Any exit before the dismissal stops the handler, so a run that is queued but could not
        // be armed does not linger. The guard acts while Start still holds the process lock.
        ScopeGuard undo([&] { handler_->Stop(thread_); });
        if (special_) {
            digitizer_.OnSpecialProcessBuffers(buffers_);
        }
        // The counters restart before the first frame can arrive, so the counts and rate that are
        // inquired belong to this run.
        digitizer_.ResetIndexedState();
        thread_.SetError(handler_->Start(ring_, operation_ & (V_START | V_SEQUENCE), flag_, frameCount_, thread_));
        if (thread_.HasError()) {
            return;
        }
        system_.OnProcessStarted(digitizer_.GetProperty01(), thread_);
        // The companion is told before the handler is armed, so it hears of the run before frames
        // are let in.
        if (DigitizerCompanion* companion = digitizer_.Companion()) {
            companion->OnProcessArming();
        }
        thread_.SetError(handler_->Arm(thread_));
        if (!thread_.HasError()) {
            undo.Dismiss();
        }
    }

    void AwaitAndStop() {
        // An earlier error skips the wait. An endless run is awaited without limit, any other for
        // the process timeout at most, and the run is stopped afterwards whatever the outcome.
        if (!thread_.HasError() && !handler_->Wait(frameCount_ == V_INFINITE ? V_INFINITE : timeoutMs_)) {
            thread_.SetError(errors::SynchronizationLost);
        }
        handler_->StopWorker();
        system_.StopCompanion(digitizer_, thread_);
        ReleaseRun();
    }

    void Stop() {
        // A hook thread cannot wait for frames that it has to deliver itself.
        const bool mayWait = !system_.IsInHookThread(handler_->FrameHookType());
        handler_->SetStopOperation(operation_);
        handler_->StopWorker();
        if (Has(V_WAIT) && handler_->RequestedCount() == V_INFINITE) {
            handler_->RefreshThreadContexts(thread_);
        }
        // With V_WAIT the queued frames get their chance to arrive before AbortQueued drops them.
        // Without it they are aborted first, and the wait further down covers only what is already
        // under way.
        if (Has(V_WAIT) && mayWait) {
            handler_->Wait(timeoutMs_);
        }
        system_.StopCompanion(digitizer_, thread_);
        {
            std::lock_guard guard(handler_->ProcessLock());
            handler_->AbortQueued(thread_);
        }
        // Without the process lock, since a callback that is still to return may be stopping the run as well.
        if (!Has(V_WAIT) && mayWait) {
            handler_->Wait(timeoutMs_);
        }
        ReleaseRun();
    }

    /// This also cancels the grabs that are still queued, and releases the caller of a synchronous run.
    void ReleaseRun() {
        {
            std::lock_guard guard(handler_->ProcessLock());
            thread_.SetError(handler_->Stop(thread_));
            digitizer_.OnProcessBuffersReleased(buffers_);
        }
        // Late events are awaited after the process lock is released, as Start does before taking
        // it.
        handler_->AwaitLateEvents();
    }

    VDDeviceSystem& system_;
    VDDigitizerInfo& digitizer_;
    VDDriverThreadContext& thread_;
    // The ids are copied, so the caller's array is needed only while the command is constructed.
    const std::vector<HostBufferInfo> buffers_;
    const std::int64_t operation_;
    std::int64_t flag_;
    const std::int64_t timeoutMs_;
    // Shared ownership keeps the handler alive until the command ends, even if the digitizer lets
    // go of it.
    std::shared_ptr<CDigProcessHdler> handler_;
    std::vector<CDigProcessHdler::Buffer> ring_;
    std::int64_t frameCount_ = V_INFINITE;
    bool special_ = false;
};

} // namespace

std::int64_t VDDeviceSystem::DigitizerProcess(std::int64_t digitizer, const std::int64_t* hostBufferIds,
                                              std::int64_t count, std::int64_t operation, std::int64_t operationFlag,
                                              VDDriverThreadContext& thread) {
    if (const auto record = RequireDigitizer(digitizer, thread)) {
        // A null array or a count of 0 or less becomes an empty list. A stop needs no buffers, and
        // ResolveBuffers refuses a start without them.
        const std::span<const HostId> bufferIds(hostBufferIds, hostBufferIds != nullptr && count > 0 ? count : 0);
        ProcessCommand(*this, *record, bufferIds, operation, operationFlag, thread).Run();
    }
    return kSuccess;
}

// Start calls this while holding the digitizer's first lock. Success shows as a handler set in the
// digitizer, failure as an error in the thread context.
void VDDeviceSystem::CreateProcessHandler(VDDigitizerInfo& digitizer, std::int64_t count,
                                          VDDriverThreadContext& thread) {
    CError error;
    const std::uint64_t context = KernelRequest::ContextAlloc(DeviceHeader(), kProcessContextLevel, error, thread);
    if (context == 0) {
        thread.SetError(errors::ThreadResourcesUnavailable);
        return;
    }
    // The kernel context is freed on every way out, exceptions included, until the digitizer has
    // accepted the handler built on it. The guard stands outside the try block, so it acts after a
    // rejected handler is destroyed.
    ScopeGuard freeContext([&] { KernelRequest::ContextFree(DeviceHeader(), context, error, thread); });
    try {
        auto handler = std::make_shared<CDigProcessHdler>(*this, digitizer, count, context);
        if (!handler->IsValid()) {
            thread.SetError(errors::InsufficientHostMemory);
        } else if (digitizer.SetProcessHandler(std::move(handler))) {
            freeContext.Dismiss();
        }
    } catch (const std::bad_alloc&) {
        thread.SetError(errors::InsufficientHostMemory);
    }
}
