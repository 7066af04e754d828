#pragma once

#include "sim/host/command.h"
#include "sim/host/include/vyx.h"

#include <windows.h>

#include <array>
#include <functional>
#include <vector>

// How tests watch and steer the simulated host. Any thread may call. The host's settings, such as
// V_DISPLAY_DIRECTX_VERSION, are changed with the ordinary control calls.

namespace sim {

/// Forgets every log, fault, handler, setting and display, and lets the timer run. Live objects stay.
VYX_API void ResetHost();

// Objects.

struct LiveHostObject {
    HostId id;
    std::int64_t type; ///< V_SYSTEM, V_IMAGE, V_THREAD and so on.
    HostId ownerSystem;
};

/// Everything allocated and not yet freed, by the application or by the module, oldest first.
VYX_API std::vector<LiveHostObject> LiveHostObjects();
/// The module's own number of a board system, buffer or digitizer; 0 for any other id.
VYX_API std::int64_t DriverNumber(HostId object);
/// Makes the n-th allocation from now fail once, with V_ERROR_OUT_OF_RESOURCES; 1 is the next one and 0 none. With an
/// object type, only allocations of that type count.
VYX_API void FailHostAllocation(std::int64_t n, std::int64_t objectType = 0);
/// Whether the failure asked for is still to come.
VYX_API bool IsHostAllocationFailureArmed();

/// The allocation that the failure asked for struck.
struct StruckHostAllocation {
    std::int64_t objectType = 0; ///< 0 while it has not struck.
    DWORD threadId = 0;
};

/// Forgotten when the next failure is asked for.
VYX_API StruckHostAllocation LastStruckHostAllocation();
/// Adds a display whose frame buffer lies at a physical address, and returns its id.
VYX_API HostId AddHostDisplay(std::uint64_t frameBufferAddress);

// Errors.

struct HostError {
    std::int64_t code = 0;
    std::array<std::int64_t, 3> subCodes = {};
    std::wstring function;
    std::wstring message;
    std::array<std::wstring, 3> subMessages;
};

/// The calling thread's pending error; its code is 0 when there is none.
VYX_API HostError PendingHostError();
/// The errors that the module has reported outside a command.
VYX_API std::vector<HostError> HostErrorReports();
/// Waits until there are at least `count` reports.
VYX_API bool WaitForHostErrorReports(std::size_t count, DWORD timeoutMs);

// Controls and inquires.

/// One control call of host/calls.h or of the application.
struct HostControl {
    HostId object;
    std::int64_t type;
    std::int64_t value; ///< A double is truncated here.
    double doubleValue;
    bool isDouble;
};

/// Starts or stops the log of control calls.
VYX_API void RecordHostControls(bool record);
/// The logged controls of one type, on any object.
VYX_API std::vector<HostControl> HostControlLog(std::int64_t type);
/// Calls `observer` at the start of every control call, while an address given as its value is still valid.
VYX_API void ObserveHostControls(std::function<void(const HostControl&)> observer);
/// In `OverrideHostInquire`: every object that has no handler of its own, also one that is allocated later.
inline constexpr HostId kAnyHostObject = -1;

/// Lets `handler` answer an inquire type of an object (V_DEFAULT for the application) in the host's place. It receives
/// the result's address, and what it returns the call returns. An empty handler gives the type back to the host.
VYX_API void OverrideHostInquire(HostId object, std::int64_t type, std::function<std::int64_t(void*)> handler);

// Feature-browser clients.

/// Each runs the application's hooks of that event on a host thread, and waits for them.
VYX_API void ConnectClient(std::int64_t clientId);
VYX_API void DisconnectClient(std::int64_t clientId);
/// Waits until the mailbox holds a message.
VYX_API bool WaitForMessage(HostId mailbox, DWORD timeoutMs);
/// While this is on, an HTTP server that is told to start stays stopped.
VYX_API void FailHttpStart(bool fail);

// Time.

/// Stops the timer. From now on each read advances it by `secondsPerRead`, and `HostSleep` advances it by its time and
/// does not pause.
VYX_API void StepHostTimer(double secondsPerRead);
VYX_API void AdvanceHostTimer(double seconds);

// The trace sink.

struct HostTraceEntry {
    HostTraceRecord kind;
    std::wstring text; ///< A narrow record is widened byte by byte.
};

VYX_API std::vector<HostTraceEntry> HostTraceLog();

// The module.

/// Loads vyxtarvikhd.dll from the host's folder, unless it is loaded, and attaches it to the simulated board. Sends no
/// command. Returns null on failure.
VYX_API HMODULE LoadModule();
VYX_API void UnloadModule();
/// Hands a block to the module as it is, loading the module when needed, and returns the status word. The module's
/// error is not fetched.
VYX_API std::uint16_t SendRawCommand(CommandBlock& block);

inline std::uint16_t SendRawCommand(Command command) {
    return SendRawCommand(command.Block());
}

/// Fetches the error that the module holds for the calling thread.
VYX_API HostError FetchModuleError(std::int64_t systemNumber = 0);

} // namespace sim
