#pragma once

#include "driver/kernel/kernelrequestrecord.h"

#include <array>

/// Levels of kernel contexts; a lower level runs first. The levels of thread objects follow their thread's priority.
inline constexpr std::int32_t kSystemContextLevel = 8;
inline constexpr std::int32_t kNormalContextLevel = 128;
inline constexpr std::int32_t kProcessContextLevel = 254;

/// Values of V_THREAD_COMMANDS_ABORT, which cancels the queued work of a thread or of a process handler.
inline constexpr std::int64_t kCancelThreadQueue = 0x1000000;
inline constexpr std::int64_t kCancelProcessQueue = 0x1001000;

/// The kernel driver answers with the new context in `contextId`.
struct ContextAllocRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_CONTEXT_ALLOC;

    std::int32_t level = 0;
    std::uint32_t reserved92 = 0;
};
WIRE_SIZE(ContextAllocRecord, 96);
WIRE_OFFSET(ContextAllocRecord, level, 88);

/// Here and in the next two records `contextId` is the context concerned.
struct ContextControlRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_CONTEXT_CONTROL;

    std::int64_t type = 0;
    std::int64_t value = 0;
};
WIRE_SIZE(ContextControlRecord, 104);
WIRE_OFFSET(ContextControlRecord, type, 88);
WIRE_OFFSET(ContextControlRecord, value, 96);

/// The type V_THREAD_WAIT returns when the context's queued work is done, and fails when its time-out runs out.
struct ContextInquireRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_CONTEXT_INQUIRE;

    std::int64_t type = 0;
    std::int64_t value = 0; ///< Out.
};
WIRE_SIZE(ContextInquireRecord, 104);
WIRE_OFFSET(ContextInquireRecord, type, 88);
WIRE_OFFSET(ContextInquireRecord, value, 96);

struct ContextFreeRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_CONTEXT_FREE;
};
WIRE_SIZE(ContextFreeRecord, 88);

/// Registers the Win32 event on which a thread waits when the kernel driver asks it to, or takes it back.
struct EventRegisterRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_EVENT_REGISTER;
    enum class Operation : std::uint32_t { Unregister = 0, Register = 1 };

    void* eventHandle = nullptr;
    std::uint64_t registrationId = 0; ///< Out when registering, in when unregistering.
    Operation operation = Operation::Unregister;
    std::uint32_t reserved108 = 0;
};
WIRE_SIZE(EventRegisterRecord, 112);
WIRE_OFFSET(EventRegisterRecord, eventHandle, 88);
WIRE_OFFSET(EventRegisterRecord, registrationId, 96);
WIRE_OFFSET(EventRegisterRecord, operation, 104);

/// Ends a wait that the module made itself on an event that the kernel driver supplied.
struct EventUnregisterRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_EVENT_UNREGISTER;
};
WIRE_SIZE(EventUnregisterRecord, 88);

/// The remaining records serve the kernel side of the host's event objects.
struct ThreadAllocRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_ALLOC;

    std::uint64_t attributes = 0;
    std::uint64_t eventId = 0; ///< Out.
    void* eventHandle = nullptr;
};
WIRE_SIZE(ThreadAllocRecord, 112);
WIRE_OFFSET(ThreadAllocRecord, attributes, 88);
WIRE_OFFSET(ThreadAllocRecord, eventId, 96);
WIRE_OFFSET(ThreadAllocRecord, eventHandle, 104);

struct ThreadFreeRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_FREE;

    std::uint64_t eventId = 0;
    void* eventHandle = nullptr; ///< Out: the handle given at allocation, for the caller to close.
    std::uint64_t reserved104 = 0;
};
WIRE_SIZE(ThreadFreeRecord, 112);
WIRE_OFFSET(ThreadFreeRecord, eventId, 88);
WIRE_OFFSET(ThreadFreeRecord, eventHandle, 96);

struct ThreadControlRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_CONTROL;

    std::uint64_t eventId = 0;
    std::int64_t value = 0;
    std::array<std::uint64_t, 2> reserved104{};
};
WIRE_SIZE(ThreadControlRecord, 120);
WIRE_OFFSET(ThreadControlRecord, eventId, 88);
WIRE_OFFSET(ThreadControlRecord, value, 96);

struct ThreadInquireRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_INQUIRE;

    std::uint64_t eventId = 0;
    std::uint64_t reserved96 = 0;
    std::uint64_t selector = 1;
    std::uint64_t reserved112 = 0;
    std::int64_t state = 0; ///< Out.
};
WIRE_SIZE(ThreadInquireRecord, 128);
WIRE_OFFSET(ThreadInquireRecord, eventId, 88);
WIRE_OFFSET(ThreadInquireRecord, selector, 104);
WIRE_OFFSET(ThreadInquireRecord, state, 120);

enum class KernelWaitMode : std::uint64_t {
    Caller = 1, ///< The module waits on the returned handles and then sends IOCTL_EVENT_UNREGISTER.
    Kernel = 2, ///< The kernel driver completes the wait and answers in `result`.
};

inline constexpr std::uint64_t kKernelWaitForever = ~std::uint64_t{0};

struct ThreadWaitRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_WAIT;

    std::uint64_t eventId = 0;
    void* eventHandle = nullptr; ///< Out.
    KernelWaitMode mode = KernelWaitMode::Caller;
    std::uint64_t timeoutMs = kKernelWaitForever;
    std::int64_t result = 0; ///< Out.
};
WIRE_SIZE(ThreadWaitRecord, 128);
WIRE_OFFSET(ThreadWaitRecord, eventId, 88);
WIRE_OFFSET(ThreadWaitRecord, eventHandle, 96);
WIRE_OFFSET(ThreadWaitRecord, mode, 104);
WIRE_OFFSET(ThreadWaitRecord, timeoutMs, 112);
WIRE_OFFSET(ThreadWaitRecord, result, 120);

struct ThreadWaitMultipleRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_THREAD_WAIT_MULTIPLE;
    static constexpr std::size_t kMaxEvents = 16;

    std::array<std::uint64_t, kMaxEvents> eventIds{};
    std::array<void*, kMaxEvents> eventHandles{}; ///< Out.
    std::uint32_t count = 0;
    bool waitAll = false;
    std::array<std::uint8_t, 3> reserved349{};
    KernelWaitMode mode = KernelWaitMode::Caller;
    std::uint64_t timeoutMs = kKernelWaitForever;
    std::int64_t result = 0; ///< Out.
};
WIRE_SIZE(ThreadWaitMultipleRecord, 376);
WIRE_OFFSET(ThreadWaitMultipleRecord, eventIds, 88);
WIRE_OFFSET(ThreadWaitMultipleRecord, eventHandles, 216);
WIRE_OFFSET(ThreadWaitMultipleRecord, count, 344);
WIRE_OFFSET(ThreadWaitMultipleRecord, waitAll, 348);
WIRE_OFFSET(ThreadWaitMultipleRecord, mode, 352);
WIRE_OFFSET(ThreadWaitMultipleRecord, timeoutMs, 360);
WIRE_OFFSET(ThreadWaitMultipleRecord, result, 368);
