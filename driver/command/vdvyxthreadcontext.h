#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/uniquehandle.h"
#include "host/constants_common.h"

/// A thread object: what stands for a host thread in one system, with the kernel context that runs its commands.
///
/// Its system owns it and releases its kernel and host resources (VDBaseSystem::FreeThreadObject); only the object of
/// system 0, which has none, belongs to a thread context. Several threads may select one object, hence the atomics.
struct VDVyxThreadContext {
    explicit VDVyxThreadContext(std::int64_t number) : systemNumber(number) {}

    const std::int64_t systemNumber;
    std::atomic<std::uint64_t> kernelContextId = 0;
    std::atomic<std::int64_t> hostThreadId = 0;

    std::uint64_t enableMask = 1;     ///< Commands run only if this shares a bit with the thread's command mask.
    std::atomic<bool> enabled = true; ///< The guarded commands are refused while this is clear.
    std::atomic<std::int64_t> mode = V_ASYNCHRONOUS; ///< With V_SYNCHRONOUS every command ends with a wait.
    std::atomic<std::int64_t> setting1805 = 1;       ///< At 1, host access to board memory first waits for queued work.
    std::atomic<std::int64_t> setting1815 = 1;
    double timeoutSeconds = 20.0;

    UniqueHandle kernelEvent;        ///< Set by the kernel driver when a grab that the thread waits for ends.
    std::uint64_t kernelEventId = 0; ///< The registration of that event; 0 when there is none.
};
