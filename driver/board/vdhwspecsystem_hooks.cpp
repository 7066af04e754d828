// The application's hooks on a digitizer, and what it may ask about their events.

#include "driver/board/csinglehook.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/command/kernelrequest.h"
#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>
#include <cstring>

namespace {

/// A hook type that the board serves.
struct BoardHook {
    std::int64_t hookType;
    std::uint64_t kernelClass;
    HookSlot CHwSpecDigProperties::*slot;
    bool needsFieldUpdateMode = false;

    std::uint64_t KernelHookType(const CHwSpecDigProperties& properties) const {
        return kernelClass | (hookType == V_GRAB_END ? properties.digitizerIndex : properties.deviceNumber);
    }
};

constexpr BoardHook kBoardHooks[] = {
    {V_GRAB_START, kKernelHookGrabStart, &CHwSpecDigProperties::grabStartHook},
    {V_GRAB_HOOK_13, kKernelHookFrameEnd, &CHwSpecDigProperties::frameEndHook},
    {V_GRAB_END, kKernelHookGrabEnd, &CHwSpecDigProperties::grabEndHook},
    {V_GRAB_FRAME_START, kKernelHookFrameStart, &CHwSpecDigProperties::frameStartHook},
    {V_GRAB_FIELD_END_ODD, kKernelHookOddFieldEnd, &CHwSpecDigProperties::oddFieldEndHook, true},
    {V_GRAB_FIELD_END_EVEN, kKernelHookEvenFieldEnd, &CHwSpecDigProperties::evenFieldEndHook, true},
    {V_CAMERA_PRESENT, kKernelHookCameraPresent, &CHwSpecDigProperties::cameraPresentHook},
};

const BoardHook* FindBoardHook(std::int64_t hookType, const CHwSpecDigProperties& properties) {
    const BoardHook* const hook = std::ranges::find(kBoardHooks, hookType, &BoardHook::hookType);
    const bool served =
        hook != std::end(kBoardHooks) && (!hook->needsFieldUpdateMode || properties.fieldUpdateMode != 0);
    return served ? hook : nullptr;
}

bool IsFeatureHook(std::int64_t hookType) {
    return hookType == V_FEATURE_CHANGE || hookType == V_FEATURE_CHANGE_BY_CLIENT || hookType == V_FEATURE_CHANGE_ALL;
}

void FillSlot(VDHwSpecDigitizerInfo& digitizer, HookSlot& slot, void* function, void* userData) {
    std::lock_guard guard(digitizer.UserHookHandler().SlotLock());
    slot.function = reinterpret_cast<HostHookFunction>(function);
    slot.userData = userData;
}

/// Takes the oldest thread of a hook type off the digitizer's list.
std::optional<VDHwSpecDigitizerInfo::HookThread> TakeHookThread(VDHwSpecDigitizerInfo& digitizer, std::uint64_t type) {
    const auto found =
        std::ranges::find(digitizer.hookThreads, type, &VDHwSpecDigitizerInfo::HookThread::kernelHookType);
    if (found == digitizer.hookThreads.end())
        return std::nullopt;
    const auto hookThread = *found;
    digitizer.hookThreads.erase(found);
    return hookThread;
}

CError ReadEventInfo(const HOOK_ELEMENT_INFO& event, std::int64_t infoType, void* result) {
    const auto answer = [result](auto value, bool valid = true) {
        if (!valid)
            return CError(errors::InfoTypeInvalidForHook);
        std::memcpy(result, &value, sizeof(value));
        return CError();
    };
    const bool hasBuffer = event.hostBufferId != 0;
    switch (infoType) {
    case V_EVENT_SOURCE:
        return answer(event.source);
    case V_BUFFER_ID:
        return answer(event.hostBufferId, hasBuffer);
    case V_BUFFER_INDEX:
        return answer(event.processIndex, event.processIndex != HOOK_ELEMENT_INFO::kNoProcessIndex);
    case V_REGION_OFFSET_X:
        return answer(event.offsetX, hasBuffer);
    case V_REGION_OFFSET_Y:
        return answer(event.offsetY, hasBuffer);
    case V_REGION_SIZE_X:
        return answer(event.sizeX, hasBuffer);
    case V_REGION_SIZE_Y:
        return answer(event.sizeY, hasBuffer);
    case V_TIME_STAMP:
        return answer(event.firstRate);
    case V_TIME_STAMP_2:
        return answer(event.secondRate);
    case V_CORRUPTED_FRAME:
        return answer(event.corrupted);
    case V_EVENT_RECORD: {
        const std::int64_t size = *static_cast<const std::int64_t*>(result);
        if (size < 1 || size > event.eventCode)
            return CError(errors::InfoTypeInvalidForHook);
        std::memcpy(result, reinterpret_cast<const std::byte*>(&event) + offsetof(HOOK_ELEMENT_INFO, eventCode), size);
        return {};
    }
    default:
        return CError(errors::InfoTypeNotSupported);
    }
}

} // namespace

std::int64_t VDHwSpecSystem::DigitizerHook(std::int64_t digitizer, std::int64_t hookType, void* function,
                                           void* userData, VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    if ((hookType & V_UNHOOK) != 0)
        function = userData = nullptr;
    hookType &= ~V_UNHOOK;

    std::unique_lock guard(record->FirstLock());
    CHwSpecDigProperties& properties = record->Properties();
    const BoardHook* const hook = FindBoardHook(hookType, properties);
    if (record->UserHookHandler().IsClosed()) {
        thread.SetError(errors::InvalidDigitizerId);
        return kSuccess;
    }
    if (!hook && !IsFeatureHook(hookType)) {
        thread.SetError(errors::InvalidDigitizerHookType);
        return kSuccess;
    }

    const std::int64_t paused = PauseContinuousGrab(*record, thread);
    std::optional<VDHwSpecDigitizerInfo::HookThread> unhooked;
    if (!hook) {
        Base::DigitizerHook(digitizer, hookType, function, userData, thread);
    } else {
        FillSlot(*record, properties.*hook->slot, function, userData);
        const bool hooked =
            userData && StartUserHook(record, properties.*hook->slot, hook->KernelHookType(properties), thread);
        if (hookType == V_CAMERA_PRESENT && (hooked || !userData))
            SendDigitizerHook(hookType, record->Request(), hooked, thread);
        if (!userData)
            unhooked = TakeHookThread(*record, hook->KernelHookType(properties));
    }
    guard.unlock();

    // The application's function may still be running, and may be about to take lock 0.
    if (unhooked)
        userHook_->StopHookThread(unhooked->kernelHookType, unhooked->handler);
    ResumeContinuousGrab(*record, paused, thread);
    return kSuccess;
}

bool VDHwSpecSystem::StartUserHook(const std::shared_ptr<VDHwSpecDigitizerInfo>& digitizer, HookSlot& slot,
                                   std::uint64_t kernelHookType, VDDriverThreadContext& thread) {
    const auto handler = std::make_shared<CSingleHook<HOOK_ELEMENT_INFO>>(digitizer, slot);
    const bool started = StartDigitizerThread(*digitizer, kernelHookType, handler, thread);
    if (!started)
        FillSlot(*digitizer, slot, nullptr, nullptr);
    return started;
}

bool VDHwSpecSystem::StartDigitizerThread(VDHwSpecDigitizerInfo& digitizer, std::uint64_t kernelHookType,
                                          const std::shared_ptr<HookHandler>& handler, VDDriverThreadContext& thread) {
    digitizer.hookThreads.push_back({kernelHookType, handler.get()});
    const bool started = userHook_->StartHookThread(kernelHookType, handler, GetSystemId(), thread);
    if (!started)
        digitizer.hookThreads.pop_back();
    return started;
}

void VDHwSpecSystem::SendDigitizerHook(std::int64_t hookType, const DigitizerRequest& request, bool hook,
                                       VDDriverThreadContext& thread) {
    DigitizerHookRecord record;
    record.contextId = thread.KernelContextId();
    record.request = request;
    record.hookType = hookType;
    record.operation = hook ? DigitizerHookRecord::Operation::Hook : DigitizerHookRecord::Operation::Unhook;
    KernelRequest::DigitizerHook(DeviceHeader(), record, thread);
}

std::int64_t VDHwSpecSystem::DigitizerGetHookInfo(std::int64_t eventId, std::int64_t infoType, void* result,
                                                  std::int64_t* flags, VDDriverThreadContext& thread) {
    const HOOK_ELEMENT_INFO* event = nullptr;
    HostGenericInquire(eventId, V_DRIVER_RECORD, &event);

    CError error;
    if (!result)
        error.SetError(errors::NullPointer);
    else if (event && event->eventCode == HOOK_ELEMENT_INFO::kBoardEvent)
        error = ReadEventInfo(*event, infoType, result);
    else if (event) {
        // Only the controller knows whether it could answer; its flags stand.
        FeatureHookController::GetHookInfo(eventId, infoType, result, flags);
        return kSuccess;
    }
    thread.SetError(error);
    if (flags)
        *flags = !event || error.HasError() ? V_HOOK_INFO_NOT_AVAILABLE : 0;
    return kSuccess;
}
