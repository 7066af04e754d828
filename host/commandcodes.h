#pragma once

#include <cstddef>
#include <cstdint>

/// The commands that this board answers. The host knows more; those are answered "not supported".
enum class CommandCode : std::uint16_t {
    SystemAlloc = 0x0001,
    SystemFree = 0x0002,
    SystemInquire = 0x0003,
    SystemControl = 0x0004,
    Command0008 = 0x0008,

    BufferAllocChildDefault = 0x0202,
    BufferFree = 0x0203,
    Command0204 = 0x0204, ///< Forwarded to `HostBufferGet2d`.
    Command0205 = 0x0205, ///< Forwarded to `HostBufferPut2d`.
    BufferCopyDefault = 0x0206,
    BufferCopy = 0x0207,
    Command0208 = 0x0208, ///< Forwarded to `HostBufferGetColor2d`.
    Command0209 = 0x0209, ///< Forwarded to `HostBufferPutColor2d`.
    BufferInquire = 0x020A,
    BufferAllocChild = 0x020B,
    Command020F = 0x020F, ///< Forwarded to `HostBufferOperation1981`.
    BufferControl = 0x0210,
    BufferAlloc = 0x0213,
    BufferCopyRegion = 0x0215,
    Command0229 = 0x0229, ///< Forwarded to `HostBufferGet1d`.
    Command0230 = 0x0230, ///< Forwarded to `HostBufferPut1d`.
    BufferTransfer = 0x0233,
    Command0237 = 0x0237, ///< Forwarded to `HostBufferChildMove`.

    DigitizerAlloc = 0x0601,
    DigitizerFree = 0x0602,
    DigitizerGrab = 0x0603,
    DigitizerChannel = 0x0604,
    DigitizerHalt = 0x0605,
    DigitizerInquire = 0x0607,
    DigitizerReference = 0x0608,
    DigitizerControl = 0x0609,
    DigitizerGrabWait = 0x060A,
    DigitizerHook = 0x060C,
    DigitizerGrabContinuous = 0x060E,
    DigitizerGrabAbort = 0x060F,
    DigitizerProcess = 0x0610,
    DigitizerGetHookInfo = 0x0611,
    DigitizerControlFeature = 0x0612,
    DigitizerInquireFeature = 0x0613,

    GetError = 0x1802,
    DriverInquire = 0x1803,
    ReleaseThreadContext = 0x1804,
    Command1805 = 0x1805,
    ProcessReference = 0x1806,

    ThreadAlloc = 0x2E01,
    ThreadControl = 0x2E02,
    ThreadFree = 0x2E03,
    ThreadInquire = 0x2E04,
    ThreadWait = 0x2E05,
    ThreadWaitMultiple = 0x2E06,
};

/// The bits of a command code that select its group.
inline constexpr std::uint16_t kCommandGroupMask = 0xFE00;

/// What `CommandCode::GetError` writes to its four result locations.
enum class ErrorRequest : std::int64_t {
    Codes = 1,     ///< The code and three sub-codes, 64 bits each.
    Texts = 2,     ///< Four texts of `kErrorTextLength` characters.
    BoardName = 3, ///< One text.
    Request5 = 5,  ///< One zero.
    Request6 = 6,  ///< Two zeros.
};

/// The size of an error text's buffer in wide characters, terminator included.
inline constexpr std::size_t kErrorTextLength = 320;

/// The requests of `CommandCode::ProcessReference`.
enum class ProcessReferenceRequest : std::int64_t {
    Add = 0x10000,
    Remove = 0x20000,
};
