#pragma once

#include "driver/kernel/dcfregisterimage.h"
#include "driver/kernel/digitizerrequest.h"
#include "driver/kernel/kernelrequestrecord.h"
#include "driver/kernel/scalerblock.h"

#include <array>

/// The digitizer control that stops the input around a change of its grab memory or start mode, and its values.
inline constexpr std::int64_t kControlInputState = 4282;
inline constexpr std::int64_t kInputStart = 2;
inline constexpr std::int64_t kInputStop = 4;

/// The head of the requests that carry a digitizer's description.
struct DigitizerRecord : KernelRequestRecord {
    DigitizerRequest request;
};
WIRE_SIZE_WITH_FLOATS(DigitizerRecord, 2416);
WIRE_OFFSET(DigitizerRecord, request, 88);

/// The kernel driver answers with its handles in `request` and the detected input in `image`.
struct DigitizerAllocRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_ALLOC;

    DcfRegisterImage image;
    std::array<std::uint64_t, 3> reserved3792{};
};
WIRE_SIZE_WITH_FLOATS(DigitizerAllocRecord, 3816);
WIRE_OFFSET(DigitizerAllocRecord, image, 2416);

struct DigitizerFreeRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_FREE;
};
WIRE_SIZE_WITH_FLOATS(DigitizerFreeRecord, 2416);

/// Stops a continuous grab. It is sent without a context.
struct DigitizerHaltRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_HALT;
};
WIRE_SIZE_WITH_FLOATS(DigitizerHaltRecord, 2416);

struct DigitizerInquireRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_INQUIRE;

    std::int64_t type = 0;
    std::int64_t value = 0; ///< Out.
};
WIRE_SIZE_WITH_FLOATS(DigitizerInquireRecord, 2432);
WIRE_OFFSET(DigitizerInquireRecord, type, 2416);
WIRE_OFFSET(DigitizerInquireRecord, value, 2424);

struct DigitizerControlRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_CONTROL;

    std::int64_t type = 0;
    std::int64_t value = 0;
};
WIRE_SIZE_WITH_FLOATS(DigitizerControlRecord, 2432);
WIRE_OFFSET(DigitizerControlRecord, type, 2416);
WIRE_OFFSET(DigitizerControlRecord, value, 2424);

struct DigitizerChannelRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_CHANNEL;

    std::int64_t channel = 0;
};
WIRE_SIZE_WITH_FLOATS(DigitizerChannelRecord, 2424);
WIRE_OFFSET(DigitizerChannelRecord, channel, 2416);

struct DigitizerReferenceRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_REFERENCE;

    std::int64_t type = 0;
    std::int64_t level = 0;
};
WIRE_SIZE_WITH_FLOATS(DigitizerReferenceRecord, 2432);
WIRE_OFFSET(DigitizerReferenceRecord, type, 2416);
WIRE_OFFSET(DigitizerReferenceRecord, level, 2424);

struct DigitizerHookRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_HOOK;
    enum class Operation : std::uint64_t { Hook = 0x10000000, Unhook = 0x4000000 };

    std::int64_t hookType = 0;
    Operation operation = Operation::Hook;
};
WIRE_SIZE_WITH_FLOATS(DigitizerHookRecord, 2432);
WIRE_OFFSET(DigitizerHookRecord, hookType, 2416);
WIRE_OFFSET(DigitizerHookRecord, operation, 2424);

/// Queues one grab. IOCTL_DIG_PROCESS_START takes the same record.
struct GrabRecord : DigitizerRecord {
    std::uint64_t mustWait =
        0; ///< Out: non-zero when the caller must wait on its registered event for the grab to end.
    std::uint64_t reserved2424 = 0;
    std::uint64_t registrationId = 0; ///< Of the calling thread's event.
    std::uint64_t continuous = 0;
    std::uint64_t grabTag = 0; ///< Out, for a process grab: names it in later requests.
    std::array<std::uint64_t, 3> reserved2456{};
    ScalerBlock scaler;
};
WIRE_SIZE_WITH_FLOATS(GrabRecord, 4464);
WIRE_OFFSET(GrabRecord, mustWait, 2416);
WIRE_OFFSET(GrabRecord, registrationId, 2432);
WIRE_OFFSET(GrabRecord, continuous, 2440);
WIRE_OFFSET(GrabRecord, grabTag, 2448);
WIRE_OFFSET(GrabRecord, scaler, 2480);

struct DigitizerGrabRecord : GrabRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_GRAB;
};
WIRE_SIZE_WITH_FLOATS(DigitizerGrabRecord, 4464);

struct DigitizerBoardInquireRecord : DigitizerRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_BOARD_INQUIRE;

    DetectedInputInfo detected; ///< Out.
};
WIRE_SIZE_WITH_FLOATS(DigitizerBoardInquireRecord, 2456);
WIRE_OFFSET(DigitizerBoardInquireRecord, detected, 2416);

/// Asks how many grabs of a digitizer are pending.
struct DigitizerInquireValueRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_INQUIRE_VALUE;

    std::uint64_t kernelHandle = 0;
    std::int64_t value = 0; ///< Out.
};
WIRE_SIZE(DigitizerInquireValueRecord, 104);
WIRE_OFFSET(DigitizerInquireValueRecord, kernelHandle, 88);
WIRE_OFFSET(DigitizerInquireValueRecord, value, 96);

/// Connects a digitizer's grab memory to the video devices.
struct DetectInputRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_DETECT_INPUT;

    std::int64_t width = 0;
    std::int64_t lines = 0;
    std::int64_t paddingLines = 0;
    std::int64_t pitch = 0;
    std::uint64_t reserved120 = 0;
    std::uint64_t bands = 3;
    std::uint64_t bitsPerBand = 8;
    std::uint64_t bytesPerPixel = 0;
    std::array<std::uint64_t, 2> reserved152{};
    std::uint64_t word168 = 16;
    std::uint64_t boardAddress = 0; ///< Physical.
    std::uint64_t hostAddress = 0;
    std::uint64_t surface = 0;
    std::int64_t adapterIndex = 0;
    PerVideoDevice<std::uint64_t> firstResults{};  ///< Out.
    PerVideoDevice<std::uint64_t> secondResults{}; ///< Out.
    std::uint32_t videoDeviceCount = 0;
    std::uint32_t reserved260 = 0;
};
WIRE_SIZE(DetectInputRecord, 264);
WIRE_OFFSET(DetectInputRecord, width, 88);
WIRE_OFFSET(DetectInputRecord, lines, 96);
WIRE_OFFSET(DetectInputRecord, paddingLines, 104);
WIRE_OFFSET(DetectInputRecord, pitch, 112);
WIRE_OFFSET(DetectInputRecord, bands, 128);
WIRE_OFFSET(DetectInputRecord, bitsPerBand, 136);
WIRE_OFFSET(DetectInputRecord, bytesPerPixel, 144);
WIRE_OFFSET(DetectInputRecord, word168, 168);
WIRE_OFFSET(DetectInputRecord, boardAddress, 176);
WIRE_OFFSET(DetectInputRecord, hostAddress, 184);
WIRE_OFFSET(DetectInputRecord, surface, 192);
WIRE_OFFSET(DetectInputRecord, adapterIndex, 200);
WIRE_OFFSET(DetectInputRecord, firstResults, 208);
WIRE_OFFSET(DetectInputRecord, secondResults, 232);
WIRE_OFFSET(DetectInputRecord, videoDeviceCount, 256);

/// Hands the results of the input detection back before the grab memory is freed.
struct InputConfigRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DIG_INPUT_CONFIG;

    PerVideoDevice<std::uint64_t> firstResults{};
    PerVideoDevice<std::uint64_t> secondResults{};
    std::uint64_t surface = 0;
    std::uint32_t videoDeviceCount = 0;
    std::uint32_t reserved148 = 0;
};
WIRE_SIZE(InputConfigRecord, 152);
WIRE_OFFSET(InputConfigRecord, firstResults, 88);
WIRE_OFFSET(InputConfigRecord, secondResults, 112);
WIRE_OFFSET(InputConfigRecord, surface, 136);
WIRE_OFFSET(InputConfigRecord, videoDeviceCount, 144);
