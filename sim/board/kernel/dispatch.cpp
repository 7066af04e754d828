/*
 * Takes one device request from its raw buffers to its result. Dispatch finds the service by code,
 * checks the sizes, logs the request and then either lets a fault of the scenario strike or calls
 * the device. Malformed requests fail with a Windows error. Failures of a service are written into
 * the error block of the record, while the request itself succeeds. Event waits take a path of
 * their own, because they may stay pending.
 */
#include "sim/board/kernel/dispatch.h"

#include "sim/board/kernel/device.h"
#include "sim/board/kernel/overlapped.h"

namespace sim {
namespace {

struct Service {
    std::uint32_t code;
    // Input and output must both have exactly this size, except that the version request has no
    // input.
    DWORD size;
    // Null for the event wait, which Dispatch handles before it would call this.
    Status (*serve)(Device& device, KernelRequestRecord& record);
};

// The record type picks the overload of Device::Serve, the size and the cast, so the three cannot
// disagree. Code and method are passed by hand where two codes share one record, as the two buffer
// copies do.
template <typename Record, Status (Device::*Serve)(Record&) = &Device::Serve>
constexpr Service Serving(std::uint32_t code = Record::kCode) {
    return {code, sizeof(Record),
            [](Device& device, KernelRequestRecord& record) { return (device.*Serve)(static_cast<Record&>(record)); }};
}

/// Sorted by code.
constexpr Service kServices[] = {
    Serving<DriverVersionRecord>(),
    Serving<DeviceCloseRecord>(),
    Serving<EventUnregisterRecord>(),
    Serving<SystemOpenRecord>(),
    {IOCTL_EVENT_WAIT, sizeof(EventWaitRecord), nullptr},
    Serving<ContextAllocRecord>(),
    Serving<ContextControlRecord>(),
    Serving<ContextInquireRecord>(),
    Serving<ContextFreeRecord>(),
    Serving<SystemInquireRecord>(),
    Serving<SystemControlRecord>(),
    Serving<ThreadAllocRecord>(),
    Serving<ThreadFreeRecord>(),
    Serving<ThreadControlRecord>(),
    Serving<ThreadWaitRecord>(),
    Serving<ThreadWaitMultipleRecord>(),
    Serving<ThreadInquireRecord>(),
    Serving<DigitizerAllocRecord>(),
    Serving<DigitizerFreeRecord>(),
    Serving<DigitizerInquireRecord>(),
    Serving<DigitizerControlRecord>(),
    Serving<DigitizerGrabRecord>(),
    Serving<DigitizerChannelRecord>(),
    Serving<DigitizerReferenceRecord>(),
    Serving<DigitizerHaltRecord>(),
    Serving<EventRegisterRecord>(),
    Serving<DigitizerHookRecord>(),
    Serving<ProcessStartRecord>(),
    Serving<ProcessArmRecord>(),
    Serving<ProcessStepOnThreadRecord>(),
    Serving<ProcessStepRecord>(),
    Serving<ProcessStopRecord>(),
    Serving<DigitizerInquireValueRecord>(),
    Serving<BufferAllocRecord>(),
    Serving<BufferCommand0237Record>(),
    Serving<BufferReleaseRecord>(),
    Serving<BufferControlRecord>(),
    Serving<QueueGrabBufferRecord>(),
    Serving<BufferCopyRecord, &Device::ServeCopy>(IOCTL_BUF_COPY),
    Serving<DetectInputRecord>(),
    Serving<InputConfigRecord>(),
    Serving<DigitizerBoardInquireRecord>(),
    Serving<BufferCopyRecord, &Device::ServeScaledCopy>(IOCTL_BUF_COPY_SCALED),
    Serving<InternalBufferAllocRecord>(),
    Serving<InternalBufferFreeRecord>(),
};
// The binary search in Dispatch relies on this order. A new row has to go to its sorted place, and
// the count has to change with it.
static_assert(std::size(kServices) == 45 && std::ranges::is_sorted(kServices, {}, &Service::code));

void WriteStatus(ErrorBlock& block, Status status) {
    // A success leaves the block as it stands and does not clear it.
    if (!status.Failed())
        return;
    block.errorCode = status.error.code;
    block.subCode = status.error.subCode;
    block.errorSet = 1;
    block.quiet = status.quiet;
}

/// Whether the request gives an object back. A device close does too: the module frees the context that it names only
/// after a close that succeeded.
bool Releases(std::uint32_t code, const KernelRequestRecord& record) {
    constexpr std::uint32_t kReleases[] = {IOCTL_DEVICE_CLOSE,    IOCTL_CONTEXT_FREE, IOCTL_THREAD_FREE,
                                           IOCTL_DIG_FREE,        IOCTL_BUF_RELEASE,  IOCTL_INTERNAL_BUFFER_FREE,
                                           IOCTL_DIG_INPUT_CONFIG};
    // One code both registers and unregisters, so the record has to tell. The cast fits because
    // Dispatch has matched the size to the code.
    if (code == IOCTL_EVENT_REGISTER)
        return static_cast<const EventRegisterRecord&>(record).operation == EventRegisterRecord::Operation::Unregister;
    return std::ranges::find(kReleases, code) != std::end(kReleases);
}

/// The fault that strikes this request, if one does.
const Fault* TakeFault(const IoRequest& request) {
    const std::uint32_t code = request.code;
    Scenario& scenario = Machine::Instance().scenario;
    std::optional<Fault>& fault = scenario.fault;
    if (!fault || fault->count <= 0 || (fault->code != kAnyRequest && fault->code != code))
        return nullptr;
    // Only requests that match the code use up the skips. With skip 2 and count 1, the first two
    // matches pass, the third is struck and the fourth passes.
    if (fault->skip > 0) {
        --fault->skip;
        return nullptr;
    }
    --fault->count;
    // Recorded before Fail writes its error into the same buffer.
    scenario.struck = {{code, {request.output.begin(), request.output.end()}}, GetCurrentThreadId()};
    // The fault stays in the scenario even when its count reaches 0, so the pointer remains valid
    // for the caller.
    return &*fault;
}

IoResult Fail(const Fault& fault, const IoRequest& request, KernelRequestRecord& record) {
    IoResult result{fault.windowsError};
    // A fault with a driver error looks like a served request: Windows reports success and the
    // full size, and the error is in the record. Without one, the Windows error is returned with
    // no bytes.
    if (fault.error.code != 0) {
        WriteStatus(record.error, fault.error);
        result = {ERROR_SUCCESS, static_cast<DWORD>(request.output.size())};
    }
    // The sender of an event wait learns of a success only through its event.
    const bool signals = fault.pending || (request.code == IOCTL_EVENT_WAIT && result.windowsError == ERROR_SUCCESS);
    if (signals)
        Complete(*request.overlapped, result.windowsError, result.bytes);
    // For a pending fault the real result has gone to the overlapped structure, and the caller is
    // told to wait for it.
    return fault.pending ? IoResult{ERROR_IO_PENDING} : result;
}

IoResult WaitForEvent(Device& device, EventWaitRecord& record, OVERLAPPED& overlapped) {
    if (record.mark != EventWaitRecord::kMark || !IsKernelSignalledHook(record.hookType))
        return {ERROR_INVALID_PARAMETER};
    // A true result means that a kept event has already filled the record.
    return device.ArmEventWait(record, overlapped) ? IoResult{ERROR_SUCCESS, sizeof record}
                                                   : IoResult{ERROR_IO_PENDING};
}

/// Once the system is open, every request names it as well as the device.
bool HeaderFits(const Device& device, const IoRequest& request, const KernelDeviceHeader& header) {
    if (request.code == IOCTL_GET_DRIVER_VERSION)
        return true;
    // A system id of 0 means that no system is open yet, so there is nothing to compare. The open
    // request itself is exempt.
    const bool namesSystem =
        device.SystemId() == 0 || request.code == IOCTL_SYSTEM_OPEN || header.systemId == device.SystemId();
    return header.deviceHandle == reinterpret_cast<std::uint64_t>(request.handle) && namesSystem;
}

} // namespace

IoResult Dispatch(Device& device, const IoRequest& request) {
    const Service* service = std::ranges::lower_bound(kServices, request.code, {}, &Service::code);
    // The search gives the first code that is not smaller, which for an unknown code is another
    // service or the end.
    if (service == std::end(kServices) || service->code != request.code)
        return {ERROR_INVALID_FUNCTION};
    const bool takesInput = request.code != IOCTL_GET_DRIVER_VERSION;
    if (request.output.size() != service->size || request.input.size() != (takesInput ? service->size : 0))
        return {ERROR_INVALID_USER_BUFFER};
    if (!request.overlapped)
        return {ERROR_INVALID_PARAMETER};

    // Services work in place on the output buffer, so the input has to be there first. A caller
    // may pass one buffer for both.
    if (request.input.data() != request.output.data())
        std::ranges::copy(request.input, request.output.begin());
    // Logged before faults and services, so a request that is struck or refused later is in the
    // log too, with the content that was sent.
    Machine::Instance().scenario.requests.Add(request.code, request.output);
    // A request that waits returns long after it has been logged, and whoever waits for it must not wait as long.
    Machine::Instance().progress.Notify();
    auto& record = *reinterpret_cast<KernelRequestRecord*>(request.output.data());
    if (const Fault* fault = TakeFault(request)) {
        // A hook thread whose wait fails ends without cancelling; one whose wait is refused serves it and waits again.
        if (request.code == IOCTL_EVENT_WAIT && fault->error.code == 0)
            device.CancelWaitsOfCallingThread();
        if (Releases(request.code, record))
            device.RefuseRelease();
        return Fail(*fault, request, record);
    }
    // Must come before the general call, as this service has no function. The header is not
    // checked on this path; WaitForEvent checks the mark and the hook type.
    if (request.code == IOCTL_EVENT_WAIT)
        return WaitForEvent(device, static_cast<EventWaitRecord&>(record), *request.overlapped);

    // A header that does not fit is reported like a failed service, through the record.
    WriteStatus(record.error, HeaderFits(device, request, record.header) ? service->serve(device, record)
                                                                         : errors::LowLevelStructNotFound);
    return {ERROR_SUCCESS, service->size};
}

} // namespace sim
