// The continuous-grab commands, which the digitizer's continuous-grab bridge serves.

#include "driver/framework/continuousgrablibrary.h"
#include "driver/framework/vddevicesystem.h"

// Hands the grab, halt, abort and control commands of a digitizer to its continuous-grab bridge,
// which is looked up anew for each command. When the digitizer or its bridge cannot be had, the
// error goes into the thread context while the command still returns kSuccess, so callers must
// read the context to learn of a failure. Halting also stops an automatic companion, by a control
// that is sent directly and not through the bridge.
std::shared_ptr<ContinuousGrabLibrary> VDDeviceSystem::RequireBridge(std::int64_t digitizer,
                                                                     VDDriverThreadContext& thread) {
    const auto record = FindDigitizer(digitizer);
    auto bridge = record ? record->GetContinuousGrabBridge(*this) : nullptr;
    if (!bridge) {
        thread.SetError(errors::InvalidDigitizerId);
    }
    return bridge;
}

std::int64_t VDDeviceSystem::DigitizerGrabContinuous(std::int64_t digitizer, std::int64_t buffer,
                                                     VDDriverThreadContext& thread) {
    if (const auto bridge = RequireBridge(digitizer, thread)) {
        bridge->GrabContinuous(buffer, thread);
    }
    return kSuccess;
}

std::int64_t VDDeviceSystem::DigitizerHalt(std::int64_t digitizer, VDDriverThreadContext& thread) {
    if (const auto bridge = RequireBridge(digitizer, thread)) {
        bridge->Halt(thread);
    }
    // The record is looked up again because RequireBridge returns only the bridge. Once a
    // companion has been told to stop, errors in the context are dropped, including one from a
    // missing bridge.
    if (const auto record = FindDigitizer(digitizer); record && StopCompanion(*record, thread)) {
        thread.ClearError();
    }
    return kSuccess;
}

std::int64_t VDDeviceSystem::DigitizerGrabAbort(std::int64_t digitizer, double value, VDDriverThreadContext& thread) {
    if (const auto bridge = RequireBridge(digitizer, thread)) {
        bridge->GrabAbort(value, thread);
    }
    return kSuccess;
}

std::int64_t VDDeviceSystem::DigitizerControlCommand(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                                     VDDriverThreadContext& thread) {
    // The bridge needs the digitizer's id, so this control must not be the one that creates it.
    if (type == V_HOST_ID) {
        DigitizerControl(digitizer, type, value, thread);
    } else if (const auto bridge = RequireBridge(digitizer, thread)) {
        bridge->Control(type, value, thread);
    }
    return kSuccess;
}

void VDDeviceSystem::DigitizerAbortGrab(std::int64_t digitizer, VDDriverThreadContext& thread) {
    DigitizerControl(digitizer, V_GRAB_ABORT, TypedValue::FromInt64(V_DEFAULT), thread);
}

// True means that the stop was sent, not that it succeeded; a failure is left in the thread
// context. A companion in any mode but V_AUTOMATIC is left running.
bool VDDeviceSystem::StopCompanion(VDDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    const DigitizerCompanion* companion = digitizer.Companion();
    if (companion == nullptr || companion->GetMode() != V_AUTOMATIC) {
        return false;
    }
    DigitizerControl(digitizer.GetProperty01(), V_ACQUISITION_STOP, TypedValue::FromInt64(V_DEFAULT), thread);
    return true;
}
