#pragma once

#include "driver/kernel/requestcodes.h"
#include "driver/kernel/wirelayout.h"
#include "foundation/errorblock.h"

/// Names the open device and its system in the kernel driver. A system keeps one and copies it into every request.
struct KernelDeviceHeader {
    static constexpr std::uint64_t kNoDevice = 0;
    static constexpr std::uint64_t kInvalid = ~std::uint64_t{0}; ///< What a failed open leaves.

    std::uint64_t deviceHandle = kInvalid;
    std::uint64_t systemId = kInvalid; ///< Returned by IOCTL_SYSTEM_OPEN.
};
WIRE_SIZE(KernelDeviceHeader, 16);
WIRE_OFFSET(KernelDeviceHeader, deviceHandle, 0);
WIRE_OFFSET(KernelDeviceHeader, systemId, 8);

/// The head of every request. A record is both input and output; the kernel driver writes its status into `error`.
/// Records that serve one request name it in `kCode`.
struct KernelRequestRecord {
    KernelDeviceHeader header;
    std::uint64_t contextId = 0; ///< The calling thread's kernel context, unless the record says otherwise.
    std::uint64_t reserved24 = 0;
    ErrorBlock error{};
};
WIRE_SIZE(KernelRequestRecord, 88);
WIRE_OFFSET(KernelRequestRecord, header, 0);
WIRE_OFFSET(KernelRequestRecord, contextId, 16);
WIRE_OFFSET(KernelRequestRecord, error, 32);
