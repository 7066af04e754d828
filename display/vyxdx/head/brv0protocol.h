#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The private service of the board's display driver. It is reached through a channel surface of the format "BRV0". A
// lock of that surface exposes the handshake block, through which the driver learns the address of a request record.
// From then on a fill or blit on the surface makes the driver read the record and write its answers into it.

/// "BRV0", with the first character in the lowest byte.
constexpr DWORD kBrv0FourCc = 'B' | 'R' << 8 | 'V' << 16 | '0' << 24;

enum class Brv0Interface : std::uint64_t { Imaging = 1, Board = 3 };

constexpr GUID kBrv0ImagingGuid = {0x968B2400, 0x608E, 0x11D3, {0x88, 0xAE, 0x00, 0x60, 0x08, 0x28, 0x64, 0xD1}};
constexpr GUID kBrv0BoardGuid = {0x3F8E1F0C, 0x14F3, 0x4426, {0xBA, 0xC0, 0x61, 0x8D, 0x65, 0xE0, 0x21, 0xCD}};

/// The record layouts that the driver may use. Those of the two interfaces count separately.
namespace brv0_data_version {
/// The first imaging layout, of which only the operation word is known.
constexpr std::int64_t kEarlyImaging = -1;
constexpr std::int64_t kUnknown = 0;
constexpr std::int64_t kFirst = 1;
/// Imaging: surfaces are named by set-up blits. Board: the record holds the kernel API.
constexpr std::int64_t kSecond = 2;
constexpr std::int64_t kThird = 3;
} // namespace brv0_data_version

enum class Brv0HandshakeCommand : std::uint32_t { Query = 1, Attach = 2 };

#pragma pack(push, 4)
struct Brv0HandshakeBlock {
    GUID interfaceGuid;
    Brv0HandshakeCommand command;
    /// The size of the driver's record for the interface; 0 when it did not answer.
    std::uint32_t driverDataSize;
    std::uint64_t recordAddress;
    std::uint32_t driverStatus;
};
#pragma pack(pop)
static_assert(sizeof(Brv0HandshakeBlock) == 36 && offsetof(Brv0HandshakeBlock, recordAddress) == 24);

enum class Brv0Request : std::uint32_t {
    CreateSurface = 1,
    DeleteSurface = 2,
    LockSurface = 4,
    UnlockSurface = 8,
    PhysicalAddress = 16,
    PitchAndVirtualAddress = 32,
    SetUpTransferSource = 64,
    SetUpTransferDestination = 128,
    Transfer = 512,
    KernelApi = 1024,
    ResetSurface = 2048,
};

/// The display driver's kernel interface, which the board passes on to its own kernel driver.
using Brv0KernelApi = std::array<std::uint64_t, 6>;

struct Brv0BoardRecord {
    Brv0Request request{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    std::uint32_t pitch = 0;
    std::uint32_t unused20 = 0;
    std::uint64_t handle = 0;
    std::uint64_t unused32 = 0;
    std::uint64_t physicalAddress = 0;
    std::uint64_t virtualAddress = 0;
    std::uint64_t transferSource = 0;
    std::uint64_t transferDestination = 0;
    RECT sourceRect{};
    RECT destinationRect{};
    RECT destinationRectAgain{};
    Brv0KernelApi kernelApi{};
};
static_assert(offsetof(Brv0BoardRecord, handle) == 24 && offsetof(Brv0BoardRecord, physicalAddress) == 40);
static_assert(offsetof(Brv0BoardRecord, sourceRect) == 72 && offsetof(Brv0BoardRecord, kernelApi) == 120);

/// The operation words that have a fixed meaning; any other is the code of an imaging operation.
namespace brv0_operation {
constexpr std::uint32_t kVideoToVideo = 16;
constexpr std::uint32_t kSetUpSource = 0x10000;
constexpr std::uint32_t kSetUpDestination = 0x20000;
constexpr std::uint32_t kAttach = 0x200000;
constexpr std::uint32_t kDetach = 0x400000;
constexpr std::uint32_t kRequest15 = 0x800000;
constexpr std::uint32_t kRequest16 = 0x1000000;
} // namespace brv0_operation

enum class Brv0MemoryKind : std::uint32_t { Video = 1, NonLocalVideo = 2, NonPaged = 20, Paged = 36 };

struct Brv0ImagingRecord {
    std::uint32_t unused0[2];
    std::uint32_t sourceBuffer;
    std::uint32_t sourcePitch;
    std::uint32_t unused16[2];
    std::uint32_t destinationBuffer;
    std::uint32_t destinationPitch;
    std::uint32_t sourceSizeX;
    std::uint32_t sourceSizeY;
    Brv0MemoryKind sourceKind;
    Brv0MemoryKind destinationKind;
    std::uint32_t unused48[4];
    union {
        std::uint32_t sourceBitDepth;
        /// Where the early layout has the operation word.
        std::uint32_t earlyOperation;
    };
    std::uint32_t operation;
    std::uint32_t destinationBitDepth;
    std::uint32_t destinationSizeX;
    std::uint32_t destinationSizeY;
    std::uint32_t unused84[21];
};
static_assert(offsetof(Brv0ImagingRecord, destinationBuffer) == 24 && offsetof(Brv0ImagingRecord, operation) == 68);

union Brv0RequestRecord {
    Brv0BoardRecord board{};
    Brv0ImagingRecord imaging;
};
static_assert(sizeof(Brv0BoardRecord) == 168 && sizeof(Brv0ImagingRecord) == 168);
