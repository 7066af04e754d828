#include "driver/framework/chookthread.h"

#include "driver/command/kernelrequest.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/hooktrace.h"
#include "driver/framework/vddevicesystem.h"
#include "foundation/messagebox.h"
#include "host/constants.h"

namespace {

/// The hook of a digitizer that the module signals itself, not the kernel driver.
bool IsModuleSignalledHook(std::uint64_t hookType) {
    return (hookType & ~kKernelHookIndexMask) == kKernelHookGrabEnd;
}

void ReportDroppedInterrupt() {
    ReportHostError(L"Thread function:", errors::DroppedInterrupt.code, L" ", L"Dropped interrupt event.",
                    L"(either the Internal FIFO is full or the process was not found).");
}

} // namespace

CHookThread::CHookThread(const CLogProvider& provider, VDDeviceSystem& system, std::uint64_t hookType,
                         std::shared_ptr<HookHandler> handler)
    : provider_(provider), system_(system), hookType_(hookType), handler_(std::move(handler)) {
    if (IsModuleSignalledHook(hookType)) {
        if (const auto digitizer = system.FindDigitizer(hookType & kKernelHookIndexMask)) {
            userSignal_ = digitizer->SharedFrameHookSignal();
        }
    }
}

CHookThread::~CHookThread() {
    Join();
    if (hostEvent_) {
        HostGenericControl(0, V_INTERNAL_CALL_BEGIN, 0);
        hostEvent_.Reset();
        HostGenericControl(0, V_INTERNAL_CALL_END, 0);
    }
}

bool CHookThread::Prepare(HostId hostObject) {
    hostEvent_.Reset(HostHookEventAlloc(hostObject, V_DEFAULT, V_HOOK_EVENT, &eventArea_));
    stopEvent_ = CreateManualResetEvent();
    readyEvent_ = CreateManualResetEvent();
    completionEvent_ = CreateManualResetEvent();
    overlapped_.hEvent = completionEvent_.get();
    return hostEvent_ && stopEvent_ && readyEvent_ && completionEvent_;
}

CError CHookThread::Launch() {
    hostThread_.Reset(HostThreadAlloc(V_INTERNAL_HOST, V_THREAD, V_INTERNAL_THREAD, ThreadProc, this, nullptr));
    if (!hostThread_) {
        return CError(errors::HookThreadUnavailable);
    }
    Trace(provider_, HookTrace::Launched, {Tag("WAIT"), 0});
    WaitForSingleObject(readyEvent_.get(), INFINITE);
    Trace(provider_, HookTrace::Launched, {Tag("THID"), ThreadId()}, {Tag("TYPE"), hookType_});
    return startError_;
}

void CHookThread::RequestStop() {
    SetEvent(stopEvent_.get());
    if (IsHookThreadCurrent()) {
        CancelEventWait();
    }
}

void CHookThread::Join() {
    if (hostThread_) {
        RequestStop();
        HostThreadWait(hostThread_.Get(), V_THREAD_END_WAIT, nullptr);
        hostThread_.Reset();
    }
}

bool CHookThread::IsIdle() const {
    // In this order: a wait that was armed again before its event is handled is pending, but the thread is not waiting.
    return IsWaitPending() && waiting_;
}

std::uint32_t CHookThread::ThreadProc(void* record) {
    auto& self = *static_cast<CHookThread*>(record);
    try {
        self.Run();
    } catch (...) {
        ReportDroppedInterrupt();
    }
    self.CancelEventWait();
    Trace(self.provider_, HookTrace::ThreadEnd);
    // Windows may give the id to another thread while the record is still listed.
    self.threadId_ = 0;
    self.ended_ = true;
    SetEvent(self.readyEvent_.get());
    return 0;
}

void CHookThread::Run() {
    Trace(provider_, HookTrace::ThreadBegin);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    threadId_ = GetCurrentThreadId();

    // Handlers issue commands, which need a thread context.
    if (GetCallingThreadContext(system_.SystemNumber()) == nullptr) {
        startError_.SetError(errors::HookThreadUnavailable);
        return;
    }
    if (!ArmEventWait()) {
        startError_.SetError(errors::DroppedInterrupt);
        return;
    }
    SetEvent(readyEvent_.get());

    switch (ServeEvents()) {
    case Outcome::Stopped:
        Trace(provider_, HookTrace::ThreadCancel);
        break;
    case Outcome::Dropped:
        ReportDroppedInterrupt();
        break;
    case Outcome::ReturnedFromSleep:
        ReportReturnFromSleep();
        break;
    }
}

CHookThread::Outcome CHookThread::ServeEvents() {
    while (WaitForCompletion()) {
        // Only a wait that ended in failure has lost its event; one that still reads as pending is served as it is.
        DWORD byteCount = 0;
        if (kernelHoldsRequest_ && !GetOverlappedResult(Device(), &overlapped_, &byteCount, FALSE) &&
            GetLastError() != ERROR_IO_PENDING) {
            return Outcome::Dropped;
        }
        kernelHoldsRequest_ = false;
        Trace(provider_, HookTrace::Woken);
        TakeOverRequest();
        if (request_.hookType == kKernelHookReturnFromSleep) {
            return Outcome::ReturnedFromSleep;
        }

        // The wait is armed again first, so that an event that occurs during the handler is not lost.
        const bool armed = ArmEventWait();
        Deliver(served_.event);
        if (!armed) {
            return Outcome::Dropped;
        }
    }
    Trace(provider_, HookTrace::Woken);
    return Outcome::Stopped;
}

void CHookThread::TakeOverRequest() {
    const ErrorBlock kept = served_.error;
    served_ = request_;
    served_.error = kept;
    MergeErrorBlock(served_.error, request_.error);
}

/// Returns false when the thread is to stop.
bool CHookThread::WaitForCompletion() {
    Trace(provider_, HookTrace::Wait);
    const std::array events{stopEvent_.get(), completionEvent_.get()};
    waiting_ = IsWaitPending();
    const DWORD woken = WaitForMultipleObjects(events.size(), events.data(), FALSE, INFINITE);
    waiting_ = false;
    return woken == WAIT_OBJECT_0 + 1;
}

void CHookThread::Deliver(const HOOK_ELEMENT_INFO& event) {
    Trace(provider_, HookTrace::Deliver, {Tag("THID"), ThreadId()}, {Tag("TAG "), event.tag});
    eventArea_ = event;
    eventArea_.firstRate = event.firstCounters.Rate();
    eventArea_.secondRate = event.secondCounters.Rate();
    handler_->Call(system_, hostEvent_.Get(), event);
}

bool CHookThread::ArmEventWait() {
    request_ = {};
    request_.hookType = hookType_;
    if (userSignal_) {
        userSignal_->Arm(request_, overlapped_);
        return true;
    }
    if (IsModuleSignalledHook(hookType_)) {
        // No digitizer of that index was there to signal the hook, so it would never deliver anything.
        return false;
    }
    if (!IsKernelSignalledHook(hookType_)) {
        // Nothing completes this wait: the thread only ends through its stop event.
        std::atomic_ref(overlapped_.Internal) = STATUS_PENDING;
        return true;
    }
    listensToKernel_ = true;
    const bool completed = DeviceIoControl(Device(), IOCTL_EVENT_WAIT, &request_, sizeof(request_), &request_,
                                           sizeof(request_), nullptr, &overlapped_);
    kernelHoldsRequest_ = completed || GetLastError() == ERROR_IO_PENDING;
    return kernelHoldsRequest_;
}

void CHookThread::CancelEventWait() {
    if (userSignal_) {
        userSignal_->Withdraw(request_);
    } else if (std::exchange(listensToKernel_, false)) {
        CancelIo(Device());
        // The kernel driver writes to the request and the overlapped record until the cancellation has completed.
        if (DWORD byteCount = 0; std::exchange(kernelHoldsRequest_, false)) {
            GetOverlappedResult(Device(), &overlapped_, &byteCount, TRUE);
        }
    }
}

bool CHookThread::IsWaitPending() const {
    return std::atomic_ref(overlapped_.Internal) == STATUS_PENDING;
}

HANDLE CHookThread::Device() const {
    return DeviceHandleOf(system_.DeviceHeader());
}

void CHookThread::ReportReturnFromSleep() const {
    const bool warn = (system_.InitFlags() & V_NO_SLEEP_WARNING) == 0;
    GetDriverInstance()->RefuseCommands();
    HostAppControl(V_DEFAULT, V_RETURN_FROM_SLEEP, 0);
    if (warn) {
        SessionAwareMessageBox(L"Please restart your Vyx application.", L"A return from sleep was detected.",
                               MB_SYSTEMMODAL | MB_ICONWARNING);
    }
}
