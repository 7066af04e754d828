#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// Marks what simadapter.dll exports.
#ifdef simadapter_EXPORTS
#define SIMADAPTER_API __declspec(dllexport)
#else
#define SIMADAPTER_API __declspec(dllimport)
#endif

/// The board's display adapter. It sits on top of the machine's real graphics libraries: they draw, and it supplies the
/// adapter's identity and its driver's private surface service. Any thread may call.
namespace sim {

/// Makes the primary display adapter look like the board's, for the rest of the process. Later calls do nothing.
SIMADAPTER_API void AttachAdapter();

/// Goes back to the default settings, forgets every log and fault, and frees the service's surfaces.
SIMADAPTER_API void ResetAdapter();

struct AdapterSettings {
    DWORD vendorId = 0xA7C5;
    DWORD deviceId = 0x3B10;
    DWORD subsystemId = 0x4E61A7C5;
    DWORD revision = 1;
    std::string driverName = "tarvikdisplay.dll";
    std::array<WORD, 4> driverVersion = {6, 14, 10, 1};
    bool hasOverlays = true;
    /// Without colour keys the driver reports no colour-key abilities at all.
    bool hasColorKeys = true;
    /// The depth that new DirectDraw primary surfaces report: 8, 16, 24 or 32. The real display keeps its own.
    DWORD primaryBits = 32;

    /// The board whose memory holds the service's surfaces.
    int board = 0;
    /// The record sizes that the driver announces; with 0 it does not answer.
    std::uint32_t boardRecordSize = 168;
    std::uint32_t imagingRecordSize = 128;
    /// Anything but 0 refuses a channel.
    std::uint32_t driverStatus = 0;
    /// The driver moves a channel's memory at every lock, as it may: only the latest lock shows the handshake block.
    bool channelMemoryMoves = false;
    std::array<std::uint64_t, 6> kernelApi = {0xFFFFF80000A01000, 0xFFFFF80000A02000, 0xFFFFF80000A03000,
                                              0xFFFFF80000A04000, 0xFFFFF80000A05000, 0xFFFFF80000A06000};
};

SIMADAPTER_API AdapterSettings GetAdapterSettings();
SIMADAPTER_API void SetAdapterSettings(const AdapterSettings& settings);

// The private surface service.

enum class ServiceRequest : std::uint32_t {
    Create = 1,
    Delete = 2,
    Lock = 4,
    Unlock = 8,
    PhysicalAddress = 16,
    PitchAndVirtualAddress = 32,
    SetUpSource = 64,
    SetUpDestination = 128,
    Transfer = 512,
    KernelApi = 1024,
    Reset = 2048,
};

/// What the driver answers for the address of a surface that is unknown or not locked.
constexpr std::uint64_t kNoServiceAddress = 0xBAADF00D;

struct ServiceSurface {
    std::uint64_t handle;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;
    std::uint32_t pitch;
    std::uint64_t physicalAddress; ///< As the driver gives it: from the start of the board's memory.
    std::uint64_t busAddress;      ///< In the machine's physical address space.
    bool locked;
};

/// The surfaces created and not yet deleted, oldest first.
SIMADAPTER_API std::vector<ServiceSurface> LiveServiceSurfaces();

/// A request as it reached the driver.
struct ServiceLogEntry {
    bool imaging;
    std::array<std::byte, 168> record;
    /// The surface that was blitted onto the channel or from it; null for a fill.
    const void* otherSurface;

    template <typename Value = std::uint32_t>
    Value At(std::size_t offset) const {
        Value value;
        std::memcpy(&value, &record.at(offset), sizeof value);
        return value;
    }
};

SIMADAPTER_API std::vector<ServiceLogEntry> ServiceLog();

enum class ServiceFault {
    /// The fill or blit that carries the request fails.
    CallFails,
    /// The call succeeds, but the driver has nothing to give: no handle, no address, no kernel interface.
    NoAnswer,
};

/// Which of the coming calls of one kind a fault hits: it lets `skip` pass, and then hits `count`.
struct FaultSchedule {
    static constexpr int kForEver = -1;

    int skip = 0;
    int count = 1;

    /// Counts one call.
    bool Hits() {
        if (skip > 0) {
            --skip;
            return false;
        }
        return count == kForEver || (count > 0 && count-- > 0);
    }
};

SIMADAPTER_API void FailServiceRequest(ServiceRequest request, ServiceFault fault, FaultSchedule schedule = {});

} // namespace sim
