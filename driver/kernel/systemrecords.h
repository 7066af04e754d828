#pragma once

#include "driver/kernel/kernelrequestrecord.h"
#include "driver/kernel/systemparameterblock.h"

#include <array>

/// The version of the kernel driver that these records belong to: 10.35, build 1105.
inline constexpr std::uint32_t kKernelDriverVersion = 10'35'1105;

/// The board on the PCI bus.
inline constexpr std::uint32_t kBoardVendorId = 0xA7C5;
inline constexpr std::uint32_t kBoardDeviceId = 0x3B10;
inline constexpr std::uint32_t kBoardSubsystemId = 0x4E61A7C5;
inline constexpr std::uint64_t kBoardMemoryWindowSize = 256 << 20;

/// The only request that is sent without input.
struct DriverVersionRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_GET_DRIVER_VERSION;

    std::uint32_t version = 0;
    std::uint32_t reserved92 = 0;
};
WIRE_SIZE(DriverVersionRecord, 96);
WIRE_OFFSET(DriverVersionRecord, version, 88);

struct DeviceCloseRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_DEVICE_CLOSE;
};
WIRE_SIZE(DeviceCloseRecord, 88);

/// What the kernel driver tells about the board when the system opens.
struct BoardIdentity {
    std::uint32_t revision = 0;
    std::uint32_t memoryWindowSize = 0;
    std::array<char, 32> serialNumber{}; ///< Not terminated when it fills the field.
};
WIRE_SIZE(BoardIdentity, 40);
WIRE_OFFSET(BoardIdentity, revision, 0);
WIRE_OFFSET(BoardIdentity, memoryWindowSize, 4);
WIRE_OFFSET(BoardIdentity, serialNumber, 8);

/// The entry points of the display driver, through which the kernel driver reaches video memory.
using DisplayKernelApi = std::array<std::uint64_t, 6>;

struct SystemOpenRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_SYSTEM_OPEN;

    std::uint32_t processId = 0;
    std::uint32_t reserved92 = 0;
    std::uint64_t systemId = 0; ///< Out.
    std::uint64_t reserved104 = 0;
    std::uint64_t boardMemoryBase = 0;
    std::uint32_t subsystemId = 0;
    std::uint32_t deviceIndex = 0; ///< The index of the board's display, or the device number when it drives none.
    SystemParameterBlock parameters;
    std::uint64_t initFlags = 0;
    std::uint64_t hasKernelApi = 0;
    std::uint64_t reserved336 = 0;
    std::uint64_t kernelApiFirst = 0;
    std::array<std::uint64_t, 2> reserved352{};
    std::array<std::uint64_t, 5> kernelApiRest{};
    BoardIdentity identity; ///< Out.

    void SetKernelApi(const DisplayKernelApi& api) {
        kernelApiFirst = api[0];
        kernelApiRest = {api[1], api[2], api[3], api[4], api[5]};
    }
    DisplayKernelApi KernelApi() const {
        return {kernelApiFirst,   kernelApiRest[0], kernelApiRest[1],
                kernelApiRest[2], kernelApiRest[3], kernelApiRest[4]};
    }
};
WIRE_SIZE(SystemOpenRecord, 448);
WIRE_OFFSET(SystemOpenRecord, processId, 88);
WIRE_OFFSET(SystemOpenRecord, systemId, 96);
WIRE_OFFSET(SystemOpenRecord, boardMemoryBase, 112);
WIRE_OFFSET(SystemOpenRecord, subsystemId, 120);
WIRE_OFFSET(SystemOpenRecord, deviceIndex, 124);
WIRE_OFFSET(SystemOpenRecord, parameters, 128);
WIRE_OFFSET(SystemOpenRecord, initFlags, 320);
WIRE_OFFSET(SystemOpenRecord, hasKernelApi, 328);
WIRE_OFFSET(SystemOpenRecord, kernelApiFirst, 344);
WIRE_OFFSET(SystemOpenRecord, kernelApiRest, 368);
WIRE_OFFSET(SystemOpenRecord, identity, 408);

struct SystemControlRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_SYSTEM_CONTROL;

    std::int64_t type = 0;
    std::int64_t value = 0;
};
WIRE_SIZE(SystemControlRecord, 104);
WIRE_OFFSET(SystemControlRecord, type, 88);
WIRE_OFFSET(SystemControlRecord, value, 96);

/// The kernel driver's interrupt statistics. Times are in ticks of `frequency`.
struct PerformanceBlock {
    struct HandlerTimes {
        std::int64_t total = 0;
        std::int64_t maximum = 0;
        std::int64_t minimum = 0;
    };
    struct Times {
        std::int64_t total = 0;
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
    };

    std::int64_t frequency = 0;
    std::int64_t samplingStart = 0;
    std::int64_t samplingEnd = 0;
    HandlerTimes isrWithHandler;
    HandlerTimes dpcWithHandler;
    Times isr;
    Times dpc;
    Times passive;
    std::int64_t sleepTime = 0;
    std::int64_t isrCount = 0;
    std::int64_t dpcCount = 0;
    std::int64_t passiveCount = 0;
    std::array<std::int64_t, 5> reserved176{};
};
WIRE_SIZE(PerformanceBlock, 216);
WIRE_OFFSET(PerformanceBlock, frequency, 0);
WIRE_OFFSET(PerformanceBlock, samplingStart, 8);
WIRE_OFFSET(PerformanceBlock, samplingEnd, 16);
WIRE_OFFSET(PerformanceBlock, isrWithHandler, 24);
WIRE_OFFSET(PerformanceBlock, dpcWithHandler, 48);
WIRE_OFFSET(PerformanceBlock, isr, 72);
WIRE_OFFSET(PerformanceBlock, dpc, 96);
WIRE_OFFSET(PerformanceBlock, passive, 120);
WIRE_OFFSET(PerformanceBlock, sleepTime, 144);
WIRE_OFFSET(PerformanceBlock, isrCount, 152);
WIRE_OFFSET(PerformanceBlock, dpcCount, 160);
WIRE_OFFSET(PerformanceBlock, passiveCount, 168);

/// A 3 x 4 colour-conversion matrix as the system control and inquire carry it.
using ColorCoefficients = std::array<std::uint32_t, 12>;

struct SystemInquireRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_SYSTEM_INQUIRE;

    std::int64_t type = 0;
    std::int64_t value = 0;       ///< Out.
    PerformanceBlock performance; ///< Out, for V_PERFORMANCE_STATISTICS.

    /// The answer of a colour-conversion inquire, which starts at `value` and runs on behind it.
    ColorCoefficients Coefficients() const;
    void SetCoefficients(const ColorCoefficients& coefficients);
};
WIRE_SIZE(SystemInquireRecord, 320);
WIRE_OFFSET(SystemInquireRecord, type, 88);
WIRE_OFFSET(SystemInquireRecord, value, 96);
WIRE_OFFSET(SystemInquireRecord, performance, 104);
