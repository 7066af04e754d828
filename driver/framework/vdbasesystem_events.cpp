// The event objects behind the host's thread commands.

#include <span>

#include "driver/command/kernelrequest.h"
#include "driver/framework/vdbasesystem.h"
#include "host/constants.h"

namespace {

bool IsSynchronize(std::int64_t waitWord) {
    return (waitWord & V_EVENT_SYNCHRONIZE) != 0;
}

template <typename Record>
void DescribeWait(Record& record, std::int64_t waitWord, const VDDriverThreadContext& thread) {
    const std::int64_t timeoutMs = waitWord & V_WAIT_TIMEOUT_MASK;
    record.contextId = thread.KernelContextId();
    record.mode = IsSynchronize(waitWord) ? KernelWaitMode::Kernel : KernelWaitMode::Caller;
    record.timeoutMs = timeoutMs != 0 ? timeoutMs : kKernelWaitForever;
}

/// Finishes a wait whose request has come back: the kernel driver has either answered it or handed out the events.
template <typename Record>
std::int64_t FinishWait(const Record& record, std::span<const HANDLE> events, bool waitAll, std::int64_t waitWord,
                        VDDriverThreadContext& thread) {
    std::int64_t state = V_NOT_SIGNALED;
    if (record.error.errorSet == 0 && record.mode != KernelWaitMode::Caller) {
        state = record.result;
    } else if (record.error.errorSet == 0) {
        const auto timeoutMs = static_cast<DWORD>(waitWord & V_WAIT_TIMEOUT_MASK);
        const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), waitAll,
                                                    timeoutMs != 0 ? timeoutMs : INFINITE);
        KernelRequest::UnregisterEvent(record.header, record.contextId, thread);
        if (result == WAIT_TIMEOUT) {
            state = V_TIMEOUT;
        } else if (result < WAIT_OBJECT_0 + events.size()) {
            state = waitAll ? V_SIGNALED : result - WAIT_OBJECT_0;
        } else {
            thread.SetError(errors::SynchronizationMechanismFailed);
        }
    }
    return IsSynchronize(waitWord) ? V_DISABLE : state;
}

/// The kernel driver holds the event's handle from the allocation on, and hands it back to be closed.
void FreeKernelEvent(const KernelDeviceHeader& header, CEventInfo& event, VDDriverThreadContext& thread) {
    ThreadFreeRecord record;
    record.contextId = thread.KernelContextId();
    record.eventId = event.kernelEventId;
    KernelRequest::ThreadFree(header, record, thread);
    const UniqueHandle handedBack(record.eventHandle);
    if (handedBack.get() == event.handle.get()) {
        event.handle.release();
    }
}

} // namespace

std::int64_t VDBaseSystem::CreateEventObject(std::int64_t initFlag, VDDriverThreadContext& thread) {
    const std::int64_t attributes = initFlag == V_DEFAULT ? V_AUTO_RESET | V_NOT_SIGNALED : initFlag;
    auto event = std::make_unique<CEventInfo>();
    event->handle.reset(
        CreateEventW(nullptr, (attributes & V_MANUAL_RESET) != 0, (attributes & V_SIGNALED) != 0, nullptr));
    if (!event->handle) {
        thread.SetError(errors::EventAllocFailed);
        return 0;
    }

    ThreadAllocRecord record;
    record.contextId = thread.KernelContextId();
    record.attributes = attributes;
    record.eventHandle = event->handle.get();
    if (KernelRequest::ThreadAlloc(deviceHeader_, record, thread).HasError()) {
        return 0;
    }
    event->kernelEventId = record.eventId;

    const HostId id = HostEventAlloc(0, V_EVENT, event.get());
    if (id == 0) {
        thread.SetError(errors::EventAllocFailed);
        FreeKernelEvent(deviceHeader_, *event, thread);
        return 0;
    }
    eventObjects_.Add(std::move(event));
    return id;
}

CEventInfo* VDBaseSystem::FindEventObject(std::int64_t objectId, VDDriverThreadContext& thread) {
    const void* record = nullptr;
    if (IsRealObjectId(objectId)) {
        HostGenericInquire(objectId, V_DRIVER_RECORD, &record);
    }
    CEventInfo* event = eventObjects_.Find(record);
    if (event == nullptr) {
        thread.SetError(errors::InvalidThreadId);
    }
    return event;
}

void VDBaseSystem::FreeEventObject(std::int64_t objectId, VDDriverThreadContext& thread) {
    if (const std::shared_ptr<CEventInfo> event = eventObjects_.Take(FindEventObject(objectId, thread))) {
        FreeKernelEvent(deviceHeader_, *event, thread);
        HostEventFree(objectId);
    }
}

void VDBaseSystem::SetEventObject(std::int64_t objectId, std::int64_t state, VDDriverThreadContext& thread) {
    if (const CEventInfo* event = FindEventObject(objectId, thread)) {
        ThreadControlRecord record;
        record.contextId = thread.KernelContextId();
        record.eventId = event->kernelEventId;
        record.value = state;
        KernelRequest::ThreadControl(deviceHeader_, record, thread);
    }
}

std::int64_t VDBaseSystem::InquireEventObject(std::int64_t objectId, std::int64_t type, VDDriverThreadContext& thread) {
    const CEventInfo* event = FindEventObject(objectId, thread);
    if (event == nullptr) {
        return 0;
    }
    if (type != V_EVENT_STATE) {
        thread.SetError(errors::InquireTypeNotSupported);
        return 0;
    }
    ThreadInquireRecord record;
    record.contextId = thread.KernelContextId();
    record.eventId = event->kernelEventId;
    return KernelRequest::ThreadInquire(deviceHeader_, record, thread).HasError() ? 0 : record.state;
}

std::int64_t VDBaseSystem::WaitForEventObject(std::int64_t objectId, std::int64_t waitWord,
                                              VDDriverThreadContext& thread) {
    const CEventInfo* event = FindEventObject(objectId, thread);
    if (event == nullptr) {
        return V_NOT_SIGNALED;
    }
    ThreadWaitRecord record;
    record.eventId = event->kernelEventId;
    DescribeWait(record, waitWord, thread);
    KernelRequest::ThreadWait(deviceHeader_, record, thread);
    return FinishWait(record, {&record.eventHandle, 1}, true, waitWord, thread);
}

std::int64_t VDBaseSystem::ThreadWaitMultiple(const std::int64_t* objectIds, std::int64_t count, std::int64_t waitWord,
                                              std::int64_t* state, VDDriverThreadContext& thread) {
    ThreadWaitMultipleRecord record;
    if (count < 0 || count > std::ssize(record.eventIds)) {
        thread.SetError(errors::TooManyEvents);
        return kSuccess;
    }
    StoreResult(state, V_NOT_SIGNALED);
    for (std::int64_t i = 0; i < count; ++i) {
        const CEventInfo* event = FindEventObject(objectIds[i], thread);
        record.eventIds[i] = event != nullptr ? event->kernelEventId : 0;
    }
    const std::int64_t waitClass = waitWord & V_WAIT_CLASS_MASK & ~V_ALL_OBJECTS;
    if (waitClass != V_EVENT_WAIT && waitClass != V_EVENT_SYNCHRONIZE) {
        thread.SetError(errors::ControlTypeNotSupported);
    }
    if (thread.HasError()) {
        return kSuccess;
    }

    const bool waitAll = (waitWord & V_ALL_OBJECTS) != 0;
    record.count = static_cast<std::uint32_t>(count);
    record.waitAll = waitAll;
    DescribeWait(record, waitWord, thread);
    KernelRequest::ThreadWaitMultiple(deviceHeader_, record, thread);
    StoreResult(state, FinishWait(record, std::span(record.eventHandles).first(count), waitAll, waitWord, thread));
    return kSuccess;
}
