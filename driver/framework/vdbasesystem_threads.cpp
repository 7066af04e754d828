// The host's thread commands, and the thread objects behind them.

#include "driver/command/kernelrequest.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/vdbasesystem.h"
#include "foundation/waittime.h"
#include "host/constants.h"

namespace {

constexpr std::int64_t kMaxSetting1819 = 15;

bool IsThreadType(std::int64_t objectType) {
    return objectType == V_THREAD || objectType == V_SELECTABLE_THREAD;
}

bool IsValidInitFlag(std::int64_t objectType, std::int64_t initFlag) {
    if (objectType != V_EVENT) {
        return IsThreadType(objectType) && initFlag == V_DEFAULT;
    }
    constexpr std::int64_t kResetModes = V_AUTO_RESET | V_MANUAL_RESET;
    const std::int64_t resetMode = initFlag & kResetModes;
    const std::int64_t state = initFlag & ~kResetModes;
    return initFlag == V_DEFAULT || ((resetMode == V_AUTO_RESET || resetMode == V_MANUAL_RESET) &&
                                     (state == V_SIGNALED || state == V_NOT_SIGNALED));
}

/// Checks the arguments if the command asks for that, and returns whether the allocation is to take place. It does even
/// after a failed check.
bool BeginAllocation(std::int64_t objectType, std::int64_t initFlag, VDDriverThreadContext& thread) {
    if (thread.Flags().checkArguments && !IsValidInitFlag(objectType, initFlag)) {
        thread.SetError(errors::ThreadResourcesUnavailable);
    }
    return !thread.IsCheckOnly();
}

/// The kernel runs a thread's commands at a level that follows the thread's priority; a lower level runs first.
std::int32_t ContextLevelOfCallingThread() {
    constexpr std::int32_t kExtremeStep = 7;
    const int priority = GetThreadPriority(GetCurrentThread());
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL) {
        return kNormalContextLevel - kExtremeStep;
    }
    if (priority <= THREAD_PRIORITY_IDLE) {
        return kNormalContextLevel + kExtremeStep;
    }
    const bool ordinary = priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST;
    return ordinary ? kNormalContextLevel - priority : kNormalContextLevel;
}

std::int64_t TimeoutMs(const VDVyxThreadContext& object) {
    return object.timeoutSeconds < 0 ? V_INFINITE
                                     : static_cast<std::int64_t>(object.timeoutSeconds * kMillisecondsPerSecond);
}

/// Stores a setting that is 1, 2 or its default. Returns false for any other value.
bool StoreChoice(std::atomic<std::int64_t>& setting, std::int64_t value, std::int64_t defaultValue) {
    if (value != 1 && value != 2 && value != V_DEFAULT) {
        return false;
    }
    setting = value == V_DEFAULT ? defaultValue : value;
    return true;
}

} // namespace

bool VDBaseSystem::IsEventId(std::int64_t objectId) {
    return IsRealObjectId(objectId) && HostGenericInquire(objectId, V_OBJECT_KIND, nullptr) == V_EVENT;
}

std::int64_t VDBaseSystem::ThreadAllocLocal(std::int64_t objectType, std::int64_t systemNumber, std::int64_t initFlag,
                                            VDVyxThreadContext** object, VDDriverThreadContext& thread) {
    *object = nullptr;
    if (!BeginAllocation(objectType, initFlag, thread)) {
        return kSuccess;
    }
    if (!IsThreadType(objectType)) {
        return kNotSupported;
    }
    *object = CreateThreadObject(systemNumber, thread);
    return kSuccess;
}

std::int64_t VDBaseSystem::ThreadAlloc(std::int64_t objectType, std::int64_t systemNumber, std::int64_t initFlag,
                                       std::int64_t* objectId, VDDriverThreadContext& thread) {
    *objectId = 0;
    if (objectType == V_EVENT) {
        if (BeginAllocation(objectType, initFlag, thread)) {
            *objectId = CreateEventObject(initFlag, thread);
        }
        return kSuccess;
    }

    VDVyxThreadContext* object = nullptr;
    const std::int64_t result = ThreadAllocLocal(objectType, systemNumber, initFlag, &object, thread);
    if (object != nullptr) {
        *objectId = RegisterWithHost(*object);
        if (*objectId == 0) {
            thread.SetError(errors::ThreadResourcesUnavailable);
            FreeThreadObject(*object, thread);
        }
    }
    return result;
}

VDVyxThreadContext* VDBaseSystem::CreateThreadObject(std::int64_t systemNumber, VDDriverThreadContext& thread) {
    VDVyxThreadContext& object = threadObjects_.Add(std::make_unique<VDVyxThreadContext>(systemNumber));
    CError error;
    object.kernelContextId = KernelRequest::ContextAlloc(deviceHeader_, ContextLevelOfCallingThread(), error, thread);
    if (error.HasError()) {
        thread.SetError(errors::ThreadResourcesUnavailable);
        threadObjects_.Take(&object);
        return nullptr;
    }
    object.timeoutSeconds = static_cast<double>(threadTimeout_);
    KernelRequest::ContextControl(deviceHeader_, object.kernelContextId, V_TIMEOUT, TimeoutMs(object), error, thread);
    return &object;
}

std::int64_t VDBaseSystem::RegisterWithHost(VDVyxThreadContext& object) {
    if (object.hostThreadId == 0) {
        object.hostThreadId = HostThreadAlloc(GetSystemId(), V_DRIVER_THREAD, V_DEFAULT, nullptr, &object, nullptr);
    }
    return object.hostThreadId;
}

std::shared_ptr<VDVyxThreadContext> VDBaseSystem::FindThreadObject(std::int64_t objectId,
                                                                   VDDriverThreadContext& thread) {
    const void* record = thread.CurrentThreadObject();
    if (IsRealObjectId(objectId)) {
        record = nullptr;
        HostGenericInquire(objectId, V_DRIVER_RECORD, &record);
    }
    std::shared_ptr<VDVyxThreadContext> object = threadObjects_.Share(record);
    if (object == nullptr) {
        thread.SetError(errors::InvalidThreadId);
    }
    return object;
}

std::int64_t VDBaseSystem::ThreadFree(std::int64_t objectId, VDDriverThreadContext& thread) {
    if (IsEventId(objectId)) {
        FreeEventObject(objectId, thread);
    } else if (const auto object = FindThreadObject(objectId, thread)) {
        FreeThreadObject(*object, thread);
    }
    return kSuccess;
}

void VDBaseSystem::FreeThreadObject(VDVyxThreadContext& object, VDDriverThreadContext& thread) {
    const std::shared_ptr<VDVyxThreadContext> owned = threadObjects_.Take(&object);
    if (!owned) {
        return;
    }
    thread.Driver().DetachThreadObject(object.systemNumber, &object);
    CError error;
    KernelRequest::ContextFree(deviceHeader_, object.kernelContextId, error, thread);
    if (object.hostThreadId != 0) {
        HostThreadFree(object.hostThreadId);
    }
    ReleaseKernelEvent(object, deviceHeader_, thread);
}

std::int64_t VDBaseSystem::ThreadControl(std::int64_t objectId, std::int64_t type, TypedValue value,
                                         VDDriverThreadContext& thread) {
    if (thread.IsCheckOnly()) {
        return kSuccess;
    }
    const std::int64_t number = value.ToInt64();
    if (type == V_EVENT_SET) {
        if (IsRealObjectId(objectId)) {
            SetEventObject(objectId, number, thread);
        }
    } else if (type == V_THREAD_SETTING_1819) {
        if (number == V_DEFAULT || (number >= 0 && number <= kMaxSetting1819)) {
            thread.setting1819 = number;
        } else {
            thread.SetError(errors::InvalidControlValue);
        }
    } else if (const auto object = FindThreadObject(objectId, thread)) {
        ControlThreadObject(*object, type, number, thread);
    }
    return kSuccess;
}

void VDBaseSystem::ControlThreadObject(VDVyxThreadContext& object, std::int64_t type, std::int64_t value,
                                       VDDriverThreadContext& thread) {
    bool handled = true;
    switch (type) {
    case V_THREAD_SELECT:
        thread.SelectThreadObject(systemNumber_, object);
        break;
    case V_THREAD_ENABLED:
        object.enabled = value == V_DEFAULT || value == V_ENABLE;
        break;
    case V_THREAD_MODE:
        handled = StoreChoice(object.mode, value, V_ASYNCHRONOUS);
        break;
    case V_THREAD_SETTING_1805:
        handled = StoreChoice(object.setting1805, value, 1);
        break;
    case V_THREAD_SETTING_1815:
        handled = StoreChoice(object.setting1815, value, 1);
        break;
    default:
        handled = false;
    }
    if (!handled) {
        CError error;
        KernelRequest::ContextControl(deviceHeader_, object.kernelContextId, type, value, error, thread);
    }
}

std::int64_t VDBaseSystem::ThreadInquire(std::int64_t objectId, std::int64_t type, std::int64_t* result,
                                         VDDriverThreadContext& thread) {
    if (thread.IsCheckOnly()) {
        return kSuccess;
    }
    std::int64_t answer = 0;
    if (IsEventId(objectId)) {
        answer = InquireEventObject(objectId, type, thread);
    } else if (const auto object = FindThreadObject(objectId, thread)) {
        answer = InquireThreadObject(*object, type, thread);
    }
    StoreResult(result, answer);
    return kSuccess;
}

std::int64_t VDBaseSystem::InquireThreadObject(VDVyxThreadContext& object, std::int64_t type,
                                               VDDriverThreadContext& thread) {
    switch (type) {
    case V_TIMEOUT:
    case V_THREAD_PRIORITY:
    case V_THREAD_WAIT: {
        CError error;
        const std::int64_t value =
            KernelRequest::ContextInquire(deviceHeader_, object.kernelContextId, type, error, thread);
        return error.HasError() ? 0 : value;
    }
    case V_CURRENT_THREAD_ID:
        return RegisterWithHost(object);
    case V_THREAD_MODE:
        return object.mode;
    case V_THREAD_SETTING_1805:
        return object.setting1805;
    case V_THREAD_SETTING_1815:
        return object.setting1815;
    case V_THREAD_ENABLED:
        return object.enabled ? V_ENABLE : V_DISABLE;
    case V_THREAD_SETTING_1819:
        return thread.setting1819;
    default:
        thread.SetError(errors::InquireTypeNotSupported);
        return 0;
    }
}

std::int64_t VDBaseSystem::ThreadWait(std::int64_t objectId, std::int64_t waitWord, std::int64_t* state,
                                      VDDriverThreadContext& thread) {
    StoreResult(state, V_NOT_SIGNALED);
    switch (waitWord & V_WAIT_CLASS_MASK) {
    case V_THREAD_WAIT:
        StoreResult(state, WaitForThreadObject(objectId, waitWord & V_WAIT_TIMEOUT_MASK, thread));
        break;
    case V_EVENT_WAIT:
    case V_EVENT_SYNCHRONIZE:
        StoreResult(state, WaitForEventObject(objectId, waitWord, thread));
        break;
    default:
        thread.SetError(errors::ControlTypeNotSupported);
    }
    return kSuccess;
}

std::int64_t VDBaseSystem::WaitForThreadObject(std::int64_t objectId, std::int64_t timeoutMs,
                                               VDDriverThreadContext& thread) {
    // Another thread may free the object while this one waits. Sharing it keeps it readable until the wait is over.
    const std::shared_ptr<VDVyxThreadContext> object = FindThreadObject(objectId, thread);
    if (!object) {
        return V_NOT_SIGNALED;
    }
    if (timeoutMs != 0) {
        SetKernelTimeout(*object, timeoutMs, thread);
    }

    // The kernel driver reports a time-out as an error. That one is only a result; an earlier error must survive it.
    ThreadError earlier = thread.TakeError();
    CError error;
    const std::int64_t answer =
        KernelRequest::ContextInquire(deviceHeader_, object->kernelContextId, V_THREAD_WAIT, error, thread);
    std::int64_t state = V_SIGNALED;
    if (error.Id() == errors::DeviceIoControlFailed) {
        state = V_NOT_SIGNALED;
    } else if (error.HasError() && answer != V_SIGNALED) {
        state = V_TIMEOUT;
        thread.ClearError();
    }
    thread.RestoreError(std::move(earlier));

    // A freed object has no kernel context left to restore. The restore holds off a free of the object until it is
    // done, since a free that came between the check and the restore would leave it to a context that is gone.
    if (timeoutMs != 0) {
        threadObjects_.WhileOwned(
            object.get(), [&](VDVyxThreadContext& owned) { SetKernelTimeout(owned, TimeoutMs(owned), thread); });
    }
    return state;
}

void VDBaseSystem::SetKernelTimeout(VDVyxThreadContext& object, std::int64_t timeoutMs, VDDriverThreadContext& thread) {
    if (!thread.IsCheckOnly()) {
        ControlThreadObject(object, V_TIMEOUT, timeoutMs, thread);
    }
}
