/*
 * Serves the requests that concern digitizers and the inputs they grab from. Most look up a kernel
 * handle through `WithDigitizer`, pass fields of the record to the `Digitizer` and return its
 * status. Allocation enters a digitizer both in the device's table and in its input's list, and
 * freeing has to undo both. Grabs and process starts also need an existing kernel context.
 */
#include "sim/board/kernel/device.h"

#include "host/constants.h"

namespace sim {

/// A copy of the table, which stays valid while an operation gives the kernel lock up.
std::vector<std::shared_ptr<Digitizer>> Device::Digitizers() const {
    std::vector<std::shared_ptr<Digitizer>> digitizers;
    for (const auto& [handle, digitizer] : digitizers_)
        digitizers.push_back(digitizer);
    return digitizers;
}

// Runs an action on the digitizer behind a handle and returns the action's status, or `kDone` if
// the action returns nothing. An unknown handle fails before the action runs.
template <typename Action>
Status Device::WithDigitizer(std::uint64_t handle, Action action) {
    const auto found = digitizers_.find(handle);
    if (found == digitizers_.end())
        return errors::InvalidDigitizerId;
    // This reference keeps the digitizer alive if the action gives the kernel lock up and another
    // request frees the handle meanwhile.
    const std::shared_ptr digitizer = found->second;
    if constexpr (std::is_void_v<decltype(action(*digitizer))>) {
        action(*digitizer);
        return kDone;
    } else {
        return action(*digitizer);
    }
}

Status Device::Serve(DigitizerAllocRecord& record) {
    const std::int64_t deviceNumber = record.request.properties.deviceNumber;
    // The test for 0 matters because a request with system id 0 would otherwise match a device
    // whose system is not open.
    if (systemId_ == 0 || record.header.systemId != systemId_)
        return errors::LowLevelStructNotFound;
    // The number indexes the board's inputs below and inside the digitizer, so it must be in range
    // before either is used.
    if (deviceNumber < 0 || deviceNumber >= kInputsPerBoard)
        return errors::DeviceNumberNotSupported;
    const auto digitizer = std::make_shared<Digitizer>(*board_, eventQueues_, record);
    InputState& input = board_->inputs[deviceNumber];
    // Only a complete digitizer competes for ownership of the input. A refused one is in no list
    // yet, so it simply goes away on return.
    if (digitizer->IsComplete() && input.Owner())
        return errors::HardwareUnavailable;

    input.digitizers.push_back(digitizer);
    record.request.kernelHandle = Machine::Instance().NewId();
    record.request.secondKernelHandle = Machine::Instance().NewId();
    record.image.detected = digitizer->DetectInput();
    digitizers_[record.request.kernelHandle] = digitizer;
    return kDone;
}

Status Device::Serve(DigitizerFreeRecord& record) {
    // The handle leaves the table first because shutting down may give the kernel lock up, and no
    // other request should find the digitizer by then. The extracted node keeps it alive until the
    // end.
    const auto digitizer = digitizers_.extract(record.request.kernelHandle);
    if (!digitizer)
        return errors::DigitizerFreeFailed;
    digitizer.mapped()->ShutDown();
    return kDone;
}

Status Device::Serve(DigitizerControlRecord& record) {
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { return digitizer.Control(record.type, record.value); });
}

Status Device::Serve(DigitizerInquireRecord& record) {
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { return digitizer.Inquire(record.type, record.value); });
}

Status Device::Serve(DigitizerBoardInquireRecord& record) {
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { record.detected = digitizer.DetectInput(); });
}

Status Device::Serve(DigitizerInquireValueRecord& record) {
    return WithDigitizer(record.kernelHandle, [&](Digitizer& digitizer) { record.value = digitizer.QueuedGrabs(); });
}

Status Device::Serve(DigitizerChannelRecord& record) {
    // Selecting a channel is the same as setting the `V_CHANNEL` control, so both share one path
    // and one stored value.
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { return digitizer.Control(V_CHANNEL, record.channel); });
}

Status Device::Serve(DigitizerReferenceRecord& record) {
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { return digitizer.SetReference(record.type, record.level); });
}

Status Device::Serve(DigitizerHookRecord& record) {
    return WithDigitizer(record.request.kernelHandle, [&](Digitizer& digitizer) { return digitizer.Hook(record); });
}

Status Device::Serve(DigitizerGrabRecord& record) {
    if (!contexts_.contains(record.contextId))
        return errors::InvalidThreadId;
    // Stays null unless the caller is to wait for this grab: the board must be configured for it,
    // and the grab must be synchronous and not continuous.
    HANDLE doneEvent = nullptr;
    if (board_->config.waitsInGrabRequest && record.request.properties.grabMode == V_SYNCHRONOUS &&
        record.continuous == 0) {
        const auto registration = registrations_.find(record.registrationId);
        if (registration == registrations_.end())
            return errors::InvalidKernelGrabEvent;
        doneEvent = registration->second;
        // The reset comes before queueing. A signal left by an earlier grab would end the wait too
        // soon, and a reset after queueing could wipe out the signal of this one.
        ResetEvent(doneEvent);
    }
    const Status status = WithDigitizer(record.request.kernelHandle,
                                        [&](Digitizer& digitizer) { return digitizer.QueueGrab(record, doneEvent); });
    // If queueing failed, no grab will set the event, so the caller must not be told to wait for
    // it.
    record.mustWait = doneEvent && !status.Failed();
    return status;
}

Status Device::Serve(DigitizerHaltRecord& record) {
    return WithDigitizer(record.request.kernelHandle, [](Digitizer& digitizer) { digitizer.HaltContinuousGrab(); });
}

Status Device::Serve(DetectInputRecord& record) {
    // The count bounds the writes into the result arrays. It must be at least 1 because the first
    // result is used as the connection's id.
    if (record.videoDeviceCount == 0 || record.videoDeviceCount > kMaxVideoDevices)
        return errors::ParameterOutOfRange;
    if (record.width <= 0 || record.lines <= 0 || record.pitch < record.width)
        return errors::InvalidSizeOrOffset;
    for (std::uint32_t device = 0; device < record.videoDeviceCount; ++device) {
        record.firstResults[device] = Machine::Instance().NewId();
        record.secondResults[device] = Machine::Instance().NewId();
    }
    inputConnections_.insert(record.firstResults[0]);
    return kDone;
}

Status Device::Serve(InputConfigRecord& record) {
    // An id that is not in the set is ignored and still reported as done.
    inputConnections_.erase(record.firstResults[0]);
    return kDone;
}

/// A digitizer has one run at a time, so its handle also names the run.
Status Device::Serve(ProcessStartRecord& record) {
    if (!contexts_.contains(record.contextId))
        return errors::InvalidThreadId;
    return WithDigitizer(record.request.kernelHandle,
                         [&](Digitizer& digitizer) { return digitizer.AddProcessGrab(record); });
}

Status Device::Serve(ProcessArmRecord& record) {
    return WithDigitizer(record.processId, [&](Digitizer& digitizer) { digitizer.ArmProcess(record.firstStart); });
}

Status Device::Serve(ProcessStepRecord& record) {
    // Without a scaler block the grab keeps the buffer it already has.
    return WithDigitizer(record.processId,
                         [&](Digitizer& digitizer) { return digitizer.RequeueProcessGrab(record.grabTag, nullptr); });
}

Status Device::Serve(ProcessStepOnThreadRecord& record) {
    return WithDigitizer(record.processId, [&](Digitizer& digitizer) {
        return digitizer.RequeueProcessGrab(record.grabTag, &record.scaler);
    });
}

Status Device::Serve(ProcessStopRecord& record) {
    return WithDigitizer(record.processId,
                         [&](Digitizer& digitizer) { return digitizer.RemoveProcessGrab(record.grabTag); });
}

} // namespace sim
