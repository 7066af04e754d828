// Starts grabs, waits for them and ends them.

#include "driver/board/digitizerrecord.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "foundation/clog.h"
#include "host/calls.h"
#include "host/constants.h"

#include <utility>

namespace {

constexpr std::uint32_t kTraceGrabBegin = 160;
constexpr std::uint32_t kTraceGrabEnd = 162;

// Any other grab mode is taken as a single grab.
constexpr std::int64_t kContinuousGrab = -1;

/// Written once the request has gone to the kernel driver, whether it succeeded or not.
void TraceGrabEnd(const CLogProvider& system, const CHwSpecDigProperties& properties) {
    Trace(TraceSwitch::Digitizers, system, kTraceGrabEnd, {Tag("Dig"), properties.deviceNumber});
}

// The window may end exactly at the image's edge: offset 100 and size 540 fit an image of 640,
// size 541 does not. An empty window is refused.
bool WindowFits(std::int64_t offset, std::int64_t size, std::int64_t image) {
    return size >= 1 && offset + size <= image;
}

bool WindowFits(const CHwSpecDigProperties& properties) {
    return WindowFits(properties.sourceOffsetX, properties.sourceSizeX, properties.sizeX) &&
           WindowFits(properties.sourceOffsetY, properties.sourceSizeY, properties.sizeY);
}

/// The scaler's filters work on whole frames only, and the host cannot scale what the deinterlacer makes.
CError CheckFieldSettings(const CHwSpecDigProperties& properties) {
    // A grab of one field has no such limits and passes whatever its filter and scale.
    if (!properties.GrabsTwoFields())
        return {};
    const bool lowPass = properties.inputFilter == V_LOW_PASS_0 || properties.inputFilter == V_LOW_PASS_1;
    if (!properties.IsDeinterlacing() && lowPass)
        return CError(errors::InputFilterNeedsDeinterlacing);
    // Deinterlacing combined with scaling is accepted only with an interpolating filter. Either
    // one alone passes this test.
    if (properties.IsDeinterlacing() && properties.IsScaled() && !properties.interpolatingFilter)
        return CError(errors::InterpolationNeedsDeinterlacing);
    return {};
}

// The first failed test decides the error. BuildGrabRequest calls this under lock 0, so the grab
// memory found here is still there when the request is filled in.
CError CheckGrab(VDHwSpecDigitizerInfo& digitizer) {
    const CHwSpecDigProperties& properties = digitizer.Properties();
    if (digitizer.UserHookHandler().IsClosed())
        return CError(errors::InvalidDigitizerId);
    if (!WindowFits(properties))
        return CError(errors::InvalidSourceSizeOrOffset);
    if (!properties.surfaces.allocated)
        return CError(errors::InternalGrabBufferAllocFailed);
    if (!properties.IsComplete())
        return CError(errors::DigitizerCannotGrab);
    return CheckFieldSettings(properties);
}

} // namespace

// Two modes meet here. The argument tells a continuous grab from a single one, while the grab mode
// in the properties decides whether this call waits. Failures are left on the thread and the
// return value is kSuccess in every case.
std::int64_t VDHwSpecSystem::DigitizerGrab(std::int64_t digitizer, std::int64_t buffer, std::int64_t grabMode,
                                           VDDriverThreadContext& thread) {
    const auto destination = RequireBuffer(buffer, thread);
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!destination || !record)
        return kSuccess;
    const CHwSpecDigProperties& properties = record->Properties();
    Trace(TraceSwitch::Digitizers, *this, kTraceGrabBegin, {Tag("Dig"), properties.deviceNumber});

    // IssueGrab writes the end trace itself when the kernel request fails, so it must not be
    // written again here.
    if (!IssueGrab(*record, *destination, grabMode, thread))
        return kSuccess;
    // A synchronous grab waits for its end. An asynchronous one waits for at most one frame, and
    // only if the handler expects a frame end at a depth of 2. Other modes return at once.
    if (properties.grabMode == V_SYNCHRONOUS)
        WaitForGrab(*record, V_GRAB_END, thread);
    else if (properties.grabMode == V_ASYNCHRONOUS && record->UserHookHandler().ExpectFrameEnd(2))
        WaitForGrab(*record, V_GRAB_NEXT_FRAME, thread);
    TraceGrabEnd(*this, properties);
    return kSuccess;
}

bool VDHwSpecSystem::IssueGrab(VDHwSpecDigitizerInfo& digitizer, VDBufferInfo& buffer, std::int64_t grabMode,
                               VDDriverThreadContext& thread) {
    CUserHookHdler& handler = digitizer.UserHookHandler();
    if (handler.HasForgottenGrabs())
        LetStaleFramesPass(digitizer);

    // Read before the request is built, so that an abort at any moment up to the kernel driver's
    // answer shows as a changed count.
    const std::uint64_t abortCount = handler.AbortCount();
    DigitizerGrabRecord request;
    if (!BuildGrabRequest(digitizer, buffer, grabMode, request, thread))
        return false;

    // Lock 0 is not held from here on: the kernel driver may keep this thread waiting for the frame.
    CError error;
    // This refusal leaves by the same way as a failed request, because the grab has been prepared
    // by now and must be cancelled.
    if (grabMode == kContinuousGrab && (buffer.descriptor.attributesWord13 & V_BOARD_MEMORY_MASK) != 0)
        error.SetError(errors::InvalidBufferAttribute);
    KernelRequest::DigitizerGrab(DeviceHeader(), request, error, thread);
    if (error.HasError()) {
        CancelGrabs(digitizer, thread);
        TraceGrabEnd(*this, digitizer.Properties());
        return false;
    }
    // An abort that overtook the request has forgotten a grab that the kernel driver still holds.
    if (handler.AbortCount() != abortCount && !handler.IsClosed())
        AbortGrabs(digitizer, V_DEFAULT, thread);
    return true;
}

// Does all that needs lock 0 and releases it on return. On success the request is complete. On
// failure after the preparation, the continuous flag and the count of grabs are put back.
bool VDHwSpecSystem::BuildGrabRequest(VDHwSpecDigitizerInfo& digitizer, VDBufferInfo& buffer, std::int64_t grabMode,
                                      GrabRecord& request, VDDriverThreadContext& thread) {
    std::lock_guard guard(digitizer.FirstLock());
    thread.SetError(CheckGrab(digitizer));
    if (!thread.HasError())
        PrepareGrabResources(buffer, digitizer, thread);
    if (thread.HasError())
        return false;

    CHwSpecDigProperties& properties = digitizer.Properties();
    const bool continuous = grabMode == kContinuousGrab;
    const bool wasContinuous = properties.continuousGrab;
    // A single grab issued during a continuous one must not clear the flag, since the continuous
    // grab is still to be stopped or paused later.
    properties.continuousGrab = wasContinuous || continuous;
    FillGrabDescriptor(digitizer, grabMode, thread.KernelContextId(), request);
    ProgramGrabScaler(buffer, digitizer, request.scaler, HOOK_ELEMENT_INFO::kNoProcessIndex, 0, thread);
    request.scaler.singleGrab = !continuous;
    // The board writes to a physical address, so an external destination without one cannot be
    // used. An internal grab does not need it.
    if (request.scaler.internalGrab == 0 && request.scaler.transfer.plain.destinationAddress == 0)
        thread.SetError(errors::GrabBufferNeedsPhysicalAddress);
    if (thread.HasError()) {
        properties.continuousGrab = wasContinuous;
        digitizer.UserHookHandler().UncountGrab();
        return false;
    }

    // PauseContinuousGrab hands this number out so that the same buffer can be grabbed into again.
    // Only single grabs mark their host buffer as queued.
    if (continuous)
        digitizer.continuousBuffer = buffer.descriptor.number;
    else if (buffer.descriptor.hostVisibleId != 0)
        HostBufferControl(buffer.descriptor.hostVisibleId, V_GRAB_STATE, V_GRAB_QUEUED);
    return true;
}

/// A frame that ended just before an abort or a halt may not have been handled yet, and would count as the end of the
/// next grab. The wait is bounded, because the hook thread may be running application code that waits for this thread.
void VDHwSpecSystem::LetStaleFramesPass(VDHwSpecDigitizerInfo& digitizer) {
    constexpr ULONGLONG kLongestWaitMs = 1000;
    const std::uint64_t hookType = kKernelHookFrameDone | digitizer.Properties().deviceNumber;
    // The hook thread would be waiting for its own work to finish.
    if (IsInHookThread(hookType))
        return;
    const ULONGLONG deadline = GetTickCount64() + kLongestWaitMs;
    // The wait ends as soon as no forgotten grab is left, the hook is no longer busy or the time
    // is up. After a timeout the new grab goes ahead all the same.
    while (digitizer.UserHookHandler().HasForgottenGrabs() && GetHookActivity(hookType) == CUserHook::Activity::Busy &&
           GetTickCount64() < deadline)
        Sleep(1);
}

// The return value tells whether the grab is continuous, the same as the flag in the record.
bool VDHwSpecSystem::FillGrabDescriptor(VDDigitizerInfo& digitizer, std::int64_t grabMode,
                                        std::uint64_t kernelContextId, GrabRecord& record) {
    record.header = DeviceHeader();
    record.contextId = kernelContextId;
    record.request = digitizer.Request();
    record.continuous = grabMode == kContinuousGrab;
    record.grabTag = 0;
    return grabMode == kContinuousGrab;
}

std::int64_t VDHwSpecSystem::ValidateGrabBuffer(std::int64_t digitizer, std::int64_t buffer, std::int64_t /*grabMode*/,
                                                VDDriverThreadContext& thread) {
    const auto record = RequireDigitizer(digitizer, thread);
    const auto destination = FindBuffer(buffer);
    if (!record || !destination)
        return kNotSupported;
    const CHwSpecDigProperties& properties = record->Properties();
    // An error in the field settings goes on the thread but does not end the checks, so the return
    // value alone does not tell whether the settings are accepted.
    thread.SetError(CheckFieldSettings(properties));
    if (!properties.IsComplete() || !WindowFits(properties))
        return kNotSupported;
    if (!properties.surfaces.allocated) {
        thread.SetError(errors::InternalGrabBufferAllocFailed);
        return kNotSupported;
    }
    // A destination outside video memory needs no further check. One inside it must lie on a
    // device that the manager knows, and without a manager it is not supported.
    if ((destination->descriptor.attributesWord13 & V_VIDEO_MEMORY) == 0)
        return kSuccess;
    const std::int64_t videoDevice =
        HostBufferInquire(destination->descriptor.hostBufferId, V_VIDEO_DEVICE_INDEX, nullptr);
    return videoDeviceManager_ && videoDeviceManager_->HasDevice(videoDevice) ? kSuccess : kNotSupported;
}

void VDHwSpecSystem::PrepareProcessBuffer(VDBufferInfo& buffer, VDDigitizerInfo&, std::int64_t,
                                          VDDriverThreadContext&) {
    if ((buffer.descriptor.attributesWord13 & V_VIDEO_MEMORY) != 0)
        HostBufferControl(buffer.descriptor.hostBufferId, V_LOCK_FOR_BOARD, V_DEFAULT);
}

std::int64_t VDHwSpecSystem::DigitizerGrabWait(std::int64_t digitizer, std::int64_t waitFlag,
                                               VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    // A wrong flag is reported even when the digitizer was not found, and in that case nothing is
    // waited for.
    if (waitFlag != V_GRAB_NEXT_FRAME && waitFlag != V_GRAB_END && waitFlag != V_GRAB_FRAME_START)
        thread.SetError(errors::InvalidWaitFlag);
    else if (record)
        WaitForGrab(*record, waitFlag, thread);
    return kSuccess;
}

// A wait that fails does not leave the grab running: all grabs of the digitizer are cancelled
// before the error is set. Callers that get false have nothing left to wait for.
bool VDHwSpecSystem::WaitForGrab(VDHwSpecDigitizerInfo& digitizer, std::int64_t waitFlag,
                                 VDDriverThreadContext& thread) {
    if (digitizer.UserHookHandler().Wait(*this, waitFlag, digitizer.Properties().EffectiveGrabTimeout()))
        return true;
    CancelGrabs(digitizer, thread);
    thread.SetError(errors::SynchronizationLost);
    return false;
}

void VDHwSpecSystem::WaitForPendingGrabs(VDHwSpecDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    if (digitizer.Properties().grabMode == V_ASYNCHRONOUS) {
        // Asynchronous grabs are waited for frame by frame until the handler expects no more. A
        // failed wait ends the loop, as it has cancelled the rest.
        while (digitizer.UserHookHandler().ExpectFrameEnd(1) && WaitForGrab(digitizer, V_GRAB_NEXT_FRAME, thread)) {
        }
    } else if (digitizer.Properties().UseCount() != 0) {
        WaitForGrab(digitizer, V_GRAB_END, thread);
    }
}

// The control and the clearing of the flag run as a callback, so the handler decides how they are
// ordered with its own record of the grabs.
void VDHwSpecSystem::AbortGrabs(VDHwSpecDigitizerInfo& digitizer, std::int64_t value, VDDriverThreadContext& thread) {
    digitizer.UserHookHandler().AbortGrabs([&] {
        SendDigitizerControl(digitizer.Request(), V_GRAB_ABORT, value, thread);
        digitizer.Properties().continuousGrab = false;
    });
}

void VDHwSpecSystem::CancelGrabs(VDHwSpecDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    // The threads' commands are aborted before the grabs themselves.
    SystemControl(V_THREAD_COMMANDS_ABORT, TypedValue::FromInt64(V_THREAD_WAIT), thread);
    AbortGrabs(digitizer, V_DEFAULT, thread);
}

std::int64_t VDHwSpecSystem::DigitizerStopContinuousGrab(std::int64_t digitizer, VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    auto request = MakeDigitizerRecord<DigitizerHaltRecord>(record->Request(), thread);
    request.contextId = 0;
    KernelRequest::DigitizerHalt(DeviceHeader(), request, thread);
    // The grab is still counted when it is stopped before its first frame.
    if (std::exchange(record->Properties().continuousGrab, false))
        record->UserHookHandler().ForgetGrabs();
    return kSuccess;
}

// Returns the buffer to give to ResumeContinuousGrab, or 0 when there was nothing to pause, which
// makes the later call do nothing.
std::int64_t VDHwSpecSystem::PauseContinuousGrab(VDHwSpecDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    if (!digitizer.Properties().continuousGrab)
        return 0;
    // An error from before the pause is set aside and put back afterwards. Errors of the stop
    // itself are dropped, so the caller's own error checks are not disturbed.
    ThreadError pending = thread.TakeError();
    DigitizerStopContinuousGrab(digitizer.GetProperty01(), thread);
    thread.ClearError();
    thread.RestoreError(std::move(pending));
    return digitizer.continuousBuffer;
}

void VDHwSpecSystem::ResumeContinuousGrab(VDHwSpecDigitizerInfo& digitizer, std::int64_t buffer,
                                          VDDriverThreadContext& thread) {
    if (buffer == 0 || digitizer.UserHookHandler().IsClosed())
        return;
    // The grab goes on even when the change for which it paused has failed.
    ThreadError pending = thread.TakeError();
    // The grab takes the full path with all its checks, so it starts only if the window and the
    // memory are still valid after the change.
    DigitizerGrab(digitizer.GetProperty01(), buffer, kContinuousGrab, thread);
    thread.RestoreError(std::move(pending));
}
