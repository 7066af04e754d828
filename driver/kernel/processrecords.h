#pragma once

#include "driver/kernel/digitizerrecords.h"

#include <array>

/// Adds one buffer to a grab-and-process run and queues its first grab, which waits for the arm request. `contextId` is
/// the process handler's own context.
struct ProcessStartRecord : GrabRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_PROCESS_START;

    /// Out: names the run in the other process requests.
    std::uint64_t ProcessId() const { return request.kernelHandle; }
};
WIRE_SIZE_WITH_FLOATS(ProcessStartRecord, 4464);

/// Lets the queued grabs of a run begin.
struct ProcessArmRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_PROCESS_A1C;

    std::uint64_t processId = 0;
    std::uint64_t handlerContextId = 0;
    bool firstStart = false; ///< Clear for a restart.
    std::array<std::uint8_t, 7> reserved105{};
};
WIRE_SIZE(ProcessArmRecord, 112);
WIRE_OFFSET(ProcessArmRecord, processId, 88);
WIRE_OFFSET(ProcessArmRecord, handlerContextId, 96);
WIRE_OFFSET(ProcessArmRecord, firstStart, 104);

/// Queues a grab again as it was.
struct ProcessStepRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_PROCESS_STEP;

    std::uint64_t processId = 0;
    std::uint64_t handlerContextId = 0;
    std::uint64_t threadContextId = 0;
    std::uint64_t grabTag = 0;
};
WIRE_SIZE(ProcessStepRecord, 120);
WIRE_OFFSET(ProcessStepRecord, processId, 88);
WIRE_OFFSET(ProcessStepRecord, handlerContextId, 96);
WIRE_OFFSET(ProcessStepRecord, threadContextId, 104);
WIRE_OFFSET(ProcessStepRecord, grabTag, 112);

/// Queues a grab again, into the buffer that `scaler` describes.
struct ProcessStepOnThreadRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_PROCESS_STEP_THREAD;

    std::uint64_t processId = 0;
    std::uint64_t handlerContextId = 0;
    std::uint64_t threadContextId = 0;
    ScalerBlock scaler;
    std::uint64_t grabTag = 0;
};
WIRE_SIZE(ProcessStepOnThreadRecord, 2104);
WIRE_OFFSET(ProcessStepOnThreadRecord, processId, 88);
WIRE_OFFSET(ProcessStepOnThreadRecord, handlerContextId, 96);
WIRE_OFFSET(ProcessStepOnThreadRecord, threadContextId, 104);
WIRE_OFFSET(ProcessStepOnThreadRecord, scaler, 112);
WIRE_OFFSET(ProcessStepOnThreadRecord, grabTag, 2096);

/// Takes one grab out of a run.
struct ProcessStopRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_PROCESS_STOP;

    std::uint64_t processId = 0;
    std::uint64_t grabTag = 0;
    std::uint64_t handlerContextId = 0;
};
WIRE_SIZE(ProcessStopRecord, 112);
WIRE_OFFSET(ProcessStopRecord, processId, 88);
WIRE_OFFSET(ProcessStopRecord, grabTag, 96);
WIRE_OFFSET(ProcessStopRecord, handlerContextId, 104);
