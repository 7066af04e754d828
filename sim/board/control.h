#pragma once

#include "driver/kernel/dcfregisterimage.h"
#include "driver/kernel/systemrecords.h"
#include "foundation/errorid.h"
#include "sim/board/api.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

/// How tests, benchmarks and examples set up and watch the simulated boards. Any thread may call.
namespace sim {

inline constexpr int kMaxBoards = 6;
inline constexpr int kInputsPerBoard = 4;
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);

// The machine.

struct BoardConfig {
    /// With any other identifier the function is a foreign card: it is on the bus, but has no device and no number.
    std::uint32_t subsystemId = kBoardSubsystemId;
    bool driverInstalled = true; ///< Without it the board is on the bus, but its device does not open.
    std::uint32_t driverVersion = kKernelDriverVersion;
    std::uint32_t revision = 1;
    std::string serialNumber = "THD00042";
    std::uint32_t firmwareUserCode = 0x00010005;
    /// What the system open returns in place of the module's proposal.
    std::optional<SystemParameterBlock> parameters{};
    /// The kernel driver makes a synchronous grab wait on its thread's registered event.
    bool waitsInGrabRequest = false;
};

/// Replaces the cards on the bus, in PCI order. No device may be open. At first there is one board with the defaults.
SIMBOARD_API void SetBoards(const std::vector<BoardConfig>& boards);

/// Returns to the first state: one board, real time, no faults, an empty log and no message boxes.
SIMBOARD_API void ResetBoards();

/// Completes every pending event wait with the news that the machine has slept.
SIMBOARD_API void ReturnFromSleep();

// Inputs.

/// The input of a digitizer. A plain number names that device of board 0.
struct Input {
    constexpr Input(int deviceNumber = 0, int boardNumber = 0) : device(deviceNumber), board(boardNumber) {}

    int device;
    int board;
};

struct VideoSignal {
    int width = 1920;
    int height = 1080;
    bool progressive = true;
    int frameRate = 60;
    std::int64_t kind = kInputRgb;
    bool analog = false;
};

/// Fixes what an input carries; a digitizer set up for another size or scan then gets no frames. Without this an input
/// carries whatever its digitizer is set up for, and is detected as 1920x1080p: DVI on devices 0 and 1, SDI on 2 and 3.
SIMBOARD_API void SetSignal(Input input, const VideoSignal& signal);

/// Pulls the cable, or puts it back.
SIMBOARD_API void SetSignalPresent(Input input, bool present);

/// A stalled input keeps its signal but finishes no grab.
SIMBOARD_API void SetStalled(Input input, bool stalled);

/// The next frame grabbed from the input is reported as corrupt.
SIMBOARD_API void CorruptNextFrame(Input input);

// Time.

enum class Clock {
    RealTime, ///< Frames come at the signal's rate; one that finds no grab queued is missed.
    Stepped,  ///< Frames come from `StepFrames` alone.
    Unpaced,  ///< A frame comes whenever a grab is ready for it, so none is missed.
};

SIMBOARD_API void SetClock(Clock clock);

/// Lets frames pass on an input, and returns how many of them were grabbed. They are in memory by then, and their
/// events are on their way to the hook threads.
SIMBOARD_API int StepFrames(Input input, int count = 1);

/// Waits until that many grabs are queued on an input, those of a process only once it is armed. False on time-out.
SIMBOARD_API bool WaitForQueuedGrabs(Input input, int count = 1, std::chrono::milliseconds timeout = kPatience);

/// Waits until an input has no grab left queued and the hook threads are done with the last frame grabbed there. False
/// on time-out.
SIMBOARD_API bool WaitForGrabsHandled(Input input, std::chrono::milliseconds timeout = kPatience);

// What the kernel driver holds.

struct LiveObjects {
    int devices = 0; ///< Open handles.
    int contexts = 0;
    int events = 0;
    int eventRegistrations = 0;
    int buffers = 0;
    int internalBuffers = 0;
    int digitizers = 0;
    int inputConnections = 0; ///< Input detections not yet handed back.
    int grabs = 0;            ///< Queued, or kept by a process.
    int eventWaits = 0;
    /// Objects that were still alive when their device handle was closed. One whose release the kernel driver refused
    /// is not counted: the module could not have freed it.
    int abandoned = 0;

    friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};

SIMBOARD_API LiveObjects CountLiveObjects();

/// The counts that are not zero, such as "contexts=2 buffers=1". Empty when nothing is left.
SIMBOARD_API std::string DescribeLiveObjects();

/// The ring that the kernel driver offers for the trace log. It lives as long as the process.
SIMBOARD_API const void* TraceRing();

// The request log.

struct LoggedRequest {
    std::uint32_t code = 0;
    std::vector<std::byte> record; ///< As it arrived.

    template <typename Record>
    Record As() const {
        Record result;
        std::memcpy(static_cast<void*>(&result), record.data(), std::min(sizeof result, record.size()));
        return result;
    }
};

inline constexpr std::size_t kRequestLogSize = 64;
inline constexpr std::uint32_t kAnyRequest = 0;

/// The latest requests with a code, oldest first. The log keeps kRequestLogSize of each code.
SIMBOARD_API std::vector<LoggedRequest> RequestLog(std::uint32_t code = kAnyRequest);

/// How many requests with a code have arrived since the log was cleared.
SIMBOARD_API std::size_t RequestCount(std::uint32_t code = kAnyRequest);

/// Waits until that count is reached. False on time-out.
SIMBOARD_API bool WaitForRequests(std::uint32_t code, std::size_t count, std::chrono::milliseconds timeout = kPatience);

SIMBOARD_API void ClearRequestLog();

/// The logged records of one kind.
template <typename Record>
std::vector<Record> Requests(std::uint32_t code = Record::kCode) {
    std::vector<Record> records;
    for (const LoggedRequest& request : RequestLog(code))
        records.push_back(request.As<Record>());
    return records;
}

// Faults.

/// Makes a request fail without effect.
struct Fault {
    std::uint32_t code = kAnyRequest;
    int skip = 0;  ///< Matching requests that still succeed.
    int count = 1; ///< Matching requests that fail after those.
    /// With a code, the kernel driver writes this into the record and the call succeeds.
    ErrorId error{};
    /// Otherwise the call fails with this Windows error, ERROR_GEN_FAILURE by default; with 0 it returns no bytes.
    std::uint32_t windowsError = 31;
    /// The call answers that it is pending, and the failure comes with its completion.
    bool pending = false;
};

/// Replaces the fault that was set before.
SIMBOARD_API void FailRequests(const Fault& fault);

/// Removes the fault, and tells whether it struck.
SIMBOARD_API bool ClearFault();

/// A request that a fault made fail, as it arrived, and the thread that sent it.
struct StruckRequest {
    LoggedRequest request;
    std::uint32_t threadId = 0;
};

/// The request that the fault struck last, until the fault is cleared or replaced.
SIMBOARD_API std::optional<StruckRequest> LastStruckRequest();

/// Fails every pending event wait, as an overflow of the kernel driver's event queue does.
SIMBOARD_API void FailEventWaits();

} // namespace sim
