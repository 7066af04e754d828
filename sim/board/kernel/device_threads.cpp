/*
 * Serves the requests for kernel contexts, grab event registrations and thread events. A context
 * is a table of control values, and its id also marks the grabs queued for it, which can be
 * cancelled or awaited through it. Events and registrations map new ids to handles that the caller
 * supplies. Requests to wait on thread events do not block here: they turn ids into handles and
 * report `V_NOT_SIGNALED`.
 */
#include "sim/board/kernel/device.h"

#include "host/constants.h"

namespace sim {
namespace {

// Each new context starts with this under `V_TIMEOUT`, and a control request can replace it.
constexpr std::int64_t kDefaultTimeoutMs = 20'000;

/// Looking at an auto-reset event resets it, so it is set again.
std::int64_t EventState(HANDLE event) {
    // A timeout of 0 polls without blocking. A wait that fails also counts as not signaled.
    if (WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
        return V_NOT_SIGNALED;
    SetEvent(event);
    return V_SIGNALED;
}

bool IsWaitMode(KernelWaitMode mode) {
    return mode == KernelWaitMode::Caller || mode == KernelWaitMode::Kernel;
}

} // namespace

Status Device::Serve(ContextAllocRecord& record) {
    record.contextId = Machine::Instance().NewId();
    // These entries also define which types a context knows. Control and inquire requests refuse a
    // stored type that is missing here, so a new one needs an initial value.
    contexts_[record.contextId] = {{V_TIMEOUT, kDefaultTimeoutMs},
                                   {V_THREAD_PRIORITY, record.level},
                                   {V_THREAD_CONTROL_2435, 0},
                                   {V_THREAD_CONTROL_2436, 0}};
    return kDone;
}

Status Device::Serve(ContextControlRecord& record) {
    const auto context = contexts_.find(record.contextId);
    if (context == contexts_.end())
        return errors::InvalidThreadId;
    // Aborting is an action rather than a value, so it is handled before the lookup and leaves
    // nothing in the context.
    if (record.type == V_THREAD_COMMANDS_ABORT)
        CancelQueuedWork(record.contextId);
    else if (context->second.contains(record.type))
        context->second[record.type] = record.value;
    else
        return errors::ControlTypeNotSupported;
    return kDone;
}

Status Device::Serve(ContextInquireRecord& record) {
    const auto context = contexts_.find(record.contextId);
    if (context == contexts_.end())
        return errors::InvalidThreadId;
    if (record.type == V_THREAD_WAIT) {
        // This may block. The timeout is passed by value and the context is not touched
        // afterwards, so it may be freed during the wait.
        const Status status = AwaitQueuedWork(record.contextId, context->second[V_TIMEOUT]);
        record.value = status.Failed() ? V_TIMEOUT : V_SIGNALED;
        return status;
    }
    if (!context->second.contains(record.type))
        return errors::InquireTypeNotSupported;
    record.value = context->second[record.type];
    return kDone;
}

Status Device::Serve(ContextFreeRecord& record) {
    return contexts_.erase(record.contextId) != 0 ? kDone : errors::InvalidThreadHandle;
}

void Device::CancelQueuedWork(std::uint64_t contextId) {
    // Works on a copy of the table, since cancelling may give the kernel lock up and let other
    // requests change the original.
    for (const auto& digitizer : Digitizers())
        digitizer->CancelGrabsOf(contextId);
}

/// A context's work is its single grabs: everything else is done by the time its request returns.
Status Device::AwaitQueuedWork(std::uint64_t contextId, std::int64_t timeoutMs) {
    // Looks at the live table on each check, so a digitizer freed during the wait no longer holds
    // it up.
    const auto done = [&] {
        return std::ranges::none_of(digitizers_,
                                    [&](const auto& entry) { return entry.second->HasSingleGrabOf(contextId); });
    };
    // A timeout of 0 or less means no deadline. The default of 20000 ends the wait after 20
    // seconds.
    const TimePoint deadline = timeoutMs > 0 ? Now() + std::chrono::milliseconds(timeoutMs) : TimePoint::max();
    return Machine::Instance().progress.WaitUntil(deadline, done) ? kDone : errors::EventWaitTimeout;
}

Status Device::Serve(EventRegisterRecord& record) {
    if (record.operation == EventRegisterRecord::Operation::Unregister)
        return registrations_.erase(record.registrationId) != 0 ? kDone : errors::InvalidKernelGrabEvent;
    if (!record.eventHandle)
        return errors::NullEvent;
    // This is the id that a synchronous grab names to find the event to be set when it ends.
    record.registrationId = Machine::Instance().NewId();
    registrations_[record.registrationId] = record.eventHandle;
    return kDone;
}

Status Device::Serve(EventUnregisterRecord& record) {
    // Acts on the context's grabs only. The registrations themselves stay until their own
    // unregister operation.
    for (const auto& [handle, digitizer] : digitizers_)
        digitizer->ForgetDoneEventsOf(record.contextId);
    return kDone;
}

Status Device::Serve(ThreadAllocRecord& record) {
    if (!record.eventHandle)
        return errors::EventAllocFailed;
    record.eventId = Machine::Instance().NewId();
    events_[record.eventId] = record.eventHandle;
    return kDone;
}

Status Device::Serve(ThreadFreeRecord& record) {
    // The handle is read before the entry is erased, because the record returns it to the caller.
    record.eventHandle = FindEvent(record.eventId);
    return events_.erase(record.eventId) != 0 ? kDone : errors::EventFreeFailed;
}

Status Device::Serve(ThreadControlRecord& record) {
    const HANDLE event = FindEvent(record.eventId);
    if (!event)
        return errors::NullEvent;
    if (record.value == V_SIGNALED)
        SetEvent(event);
    else if (record.value == V_NOT_SIGNALED)
        ResetEvent(event);
    else
        return errors::InvalidControlValue;
    return kDone;
}

Status Device::Serve(ThreadInquireRecord& record) {
    const HANDLE event = FindEvent(record.eventId);
    if (!event)
        return errors::NullEvent;
    record.state = EventState(event);
    return kDone;
}

/// In kernel mode it is the context that is to wait, not the caller. Here and below that is answered at once.
Status Device::Serve(ThreadWaitRecord& record) {
    record.eventHandle = FindEvent(record.eventId);
    if (!record.eventHandle)
        return errors::NullEvent;
    if (!IsWaitMode(record.mode))
        return errors::UnknownEventType;
    record.result = V_NOT_SIGNALED;
    return kDone;
}

Status Device::Serve(ThreadWaitMultipleRecord& record) {
    // The count must fit the id array that the loop reads. A count of 0 passes and yields no
    // handles.
    if (record.count > record.eventIds.size())
        return errors::TooManyEvents;
    if (!IsWaitMode(record.mode))
        return errors::UnknownEventType;
    for (std::uint32_t index = 0; index < record.count; ++index) {
        // If a later id is unknown, the handles found before it stay in the record although the
        // request fails.
        record.eventHandles[index] = FindEvent(record.eventIds[index]);
        if (!record.eventHandles[index])
            return errors::NullEvent;
    }
    record.result = V_NOT_SIGNALED;
    return kDone;
}

// Null can only mean an unknown id, because null handles are refused when an event is allocated.
HANDLE Device::FindEvent(std::uint64_t eventId) const {
    const auto event = events_.find(eventId);
    return event != events_.end() ? event->second : nullptr;
}

} // namespace sim
