#pragma once

#include "driver/kernel/systemparameterblock.h"
#include "driver/kernel/transferblock.h"
#include "host/bufferdescriptor.h"

/// Tells the kernel driver how one grab reaches its destination.
struct ScalerBlock {
    BufferDescriptor buffer;
    std::uint64_t reserved392 = 0;
    /// 1: the board writes into the internal grab buffers in turn, and the module copies the frame from there.
    /// 0: it writes to the destination address of the plain transfer.
    std::uint64_t internalGrab = 0;
    PerVideoDevice<std::uint64_t> grabBufferAddresses{};
    PerVideoDevice<std::uint64_t> secondDetectionResults{};
    PerVideoDevice<std::uint64_t> firstDetectionResults{};
    std::uint64_t grabMemoryAddress = 0;
    bool singleGrab = false;
    std::array<std::uint8_t, 7> reserved489{};
    TransferBlock transfer;
};
WIRE_SIZE(ScalerBlock, 1984);
WIRE_OFFSET(ScalerBlock, buffer, 0);
WIRE_OFFSET(ScalerBlock, internalGrab, 400);
WIRE_OFFSET(ScalerBlock, grabBufferAddresses, 408);
WIRE_OFFSET(ScalerBlock, secondDetectionResults, 432);
WIRE_OFFSET(ScalerBlock, firstDetectionResults, 456);
WIRE_OFFSET(ScalerBlock, grabMemoryAddress, 480);
WIRE_OFFSET(ScalerBlock, singleGrab, 488);
WIRE_OFFSET(ScalerBlock, transfer, 496);
