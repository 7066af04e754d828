/*
 * Lays out the requests about buffers that go to the kernel driver, one record for each kind of
 * request. Every record extends KernelRequestRecord, whose part takes the first 88 bytes, and most
 * name their control code in kCode. Input and answer share a record: the caller fills the first
 * fields, and in the allocation records the later ones come back with handles and addresses. The
 * WIRE_SIZE and WIRE_OFFSET lines state the layout that both sides rely on, so a field cannot be
 * added, moved or resized on one side alone.
 */
#pragma once

#include "driver/kernel/kernelrequestrecord.h"
#include "driver/kernel/transferblock.h"
#include "host/bufferdescriptor.h"

#include <array>

/// Allocates a buffer in board memory. `contextId` is the system's own context.
struct BufferAllocRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_BUF_ALLOC;
    // All bits set, the starting value of the board addresses. The mapped addresses use 0 for a
    // missing band instead, so the two arrays need different tests.
    static constexpr std::uint64_t kNoAddress = ~std::uint64_t{0};

    std::int64_t bands = 0;
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t type = 0;
    std::int64_t byteSize = 0;
    std::int64_t hook271Value = 0;
    std::int64_t attributes = 0;
    std::int64_t initFlags = 0;
    std::int64_t pitch = 0;
    // Four addresses of 8 bytes, one for each band, which take bytes 160 to 191 and put the answer
    // at 192.
    BandAddresses callerAddresses{};
    std::uint64_t handle = 0; ///< This field and the rest are the answer.
    std::int64_t allocatedPitch = 0;
    BandAddresses mappedAddresses{}; ///< 0 for a band that the process cannot see.
    BandAddresses boardAddresses{kNoAddress, kNoAddress, kNoAddress, kNoAddress};
};
// The nine words from `bands` to `pitch` end at 88 + 72 = 160. Three address arrays of 32 bytes
// and the two words `handle` and `allocatedPitch` add 112, which makes 272.
WIRE_SIZE(BufferAllocRecord, 272);
WIRE_OFFSET(BufferAllocRecord, bands, 88);
WIRE_OFFSET(BufferAllocRecord, sizeX, 96);
WIRE_OFFSET(BufferAllocRecord, sizeY, 104);
WIRE_OFFSET(BufferAllocRecord, type, 112);
WIRE_OFFSET(BufferAllocRecord, byteSize, 120);
WIRE_OFFSET(BufferAllocRecord, hook271Value, 128);
WIRE_OFFSET(BufferAllocRecord, attributes, 136);
WIRE_OFFSET(BufferAllocRecord, initFlags, 144);
WIRE_OFFSET(BufferAllocRecord, pitch, 152);
WIRE_OFFSET(BufferAllocRecord, callerAddresses, 160);
WIRE_OFFSET(BufferAllocRecord, handle, 192);
WIRE_OFFSET(BufferAllocRecord, allocatedPitch, 200);
WIRE_OFFSET(BufferAllocRecord, mappedAddresses, 208);
WIRE_OFFSET(BufferAllocRecord, boardAddresses, 240);

// The handle is all that names the buffer here; sizes and addresses are not repeated.
struct BufferReleaseRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_BUF_RELEASE;

    std::uint64_t handle = 0;
};
WIRE_SIZE(BufferReleaseRecord, 96);
WIRE_OFFSET(BufferReleaseRecord, handle, 88);

struct BufferCommand0237Record : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_BUF_COMMAND_0237;

    std::uint64_t handle = 0;
    // Four words that are zero unless set, so the record always has its full 128 bytes, however
    // many of them a caller fills.
    std::array<std::int64_t, 4> arguments{};
};
WIRE_SIZE(BufferCommand0237Record, 128);
WIRE_OFFSET(BufferCommand0237Record, handle, 88);
WIRE_OFFSET(BufferCommand0237Record, arguments, 96);

// One setting for each request: `type` selects it and `value` carries it, both as 64-bit words.
struct BufferControlRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_BUF_CONTROL;

    std::uint64_t handle = 0;
    std::int64_t type = 0;
    std::int64_t value = 0;
};
WIRE_SIZE(BufferControlRecord, 112);
WIRE_OFFSET(BufferControlRecord, handle, 88);
WIRE_OFFSET(BufferControlRecord, type, 96);
WIRE_OFFSET(BufferControlRecord, value, 104);

/// Asks for a buffer-modified event on a region once the thread's queued work has changed it.
struct QueueGrabBufferRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_BUF_QUEUE_GRAB;

    std::uint64_t rootHandle = 0;
    std::int64_t hostVisibleId = 0;
    std::int64_t rootNumber = 0;
    // Named after its byte offset, like the reserved fields in this header. It starts at -1, not
    // 0, so clearing the record to zero would change what is sent.
    std::int64_t word112 = -1;
    std::int64_t offsetX = 0; ///< In the root buffer.
    std::int64_t offsetY = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};
// Eight words of 8 bytes after the common part: 88 + 64 = 152.
WIRE_SIZE(QueueGrabBufferRecord, 152);
WIRE_OFFSET(QueueGrabBufferRecord, rootHandle, 88);
WIRE_OFFSET(QueueGrabBufferRecord, hostVisibleId, 96);
WIRE_OFFSET(QueueGrabBufferRecord, rootNumber, 104);
WIRE_OFFSET(QueueGrabBufferRecord, word112, 112);
WIRE_OFFSET(QueueGrabBufferRecord, offsetX, 120);
WIRE_OFFSET(QueueGrabBufferRecord, offsetY, 128);
WIRE_OFFSET(QueueGrabBufferRecord, width, 136);
WIRE_OFFSET(QueueGrabBufferRecord, height, 144);

/// Serves two requests: IOCTL_BUF_COPY takes the plain transfer, IOCTL_BUF_COPY_SCALED the scaled one.
struct BufferCopyRecord : KernelRequestRecord {
    // Keeps bytes 88 to 103 in place, so that the destination starts at 104.
    std::array<std::uint64_t, 2> reserved88{};
    // Embedded by value and 392 bytes long, from 104 to 496. A change to BufferDescriptor
    // therefore moves `transfer` and changes the record's size.
    BufferDescriptor destination;
    TransferBlock transfer;
};
WIRE_SIZE(BufferCopyRecord, 1984);
WIRE_OFFSET(BufferCopyRecord, destination, 104);
WIRE_OFFSET(BufferCopyRecord, transfer, 496);

/// Allocates board memory for the module's own use.
struct InternalBufferAllocRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_INTERNAL_BUFFER_ALLOC;

    // The fields up to `format` are 32 bits wide, unlike the 64-bit words of BufferAllocRecord, so
    // they lie 4 bytes apart at 88, 92 and 96.
    std::uint32_t pitch = 0; ///< In pixels.
    std::uint32_t lines = 0;
    std::uint32_t format = 0; ///< A pixel code, with kScalerBufferFlag for the scaler's buffers.
    bool forScaler = false;   ///< Clear for a digitizer's grab memory.
    // Fills the bytes 101 to 103 after the one-byte flag, so that the next 64-bit field starts at
    // 104 and the gap holds zeros instead of unset padding.
    std::array<std::uint8_t, 3> reserved101{};
    std::array<std::uint64_t, 2> reserved104{};
    std::uint64_t boardAddress = 0; ///< Out; physical.
    // Stands between the two answers, so the handle is at 136 and not directly behind the board
    // address.
    std::uint64_t reserved128 = 0;
    std::uint64_t handle = 0; ///< Out.
};
WIRE_SIZE(InternalBufferAllocRecord, 144);
WIRE_OFFSET(InternalBufferAllocRecord, pitch, 88);
WIRE_OFFSET(InternalBufferAllocRecord, lines, 92);
WIRE_OFFSET(InternalBufferAllocRecord, format, 96);
WIRE_OFFSET(InternalBufferAllocRecord, forScaler, 100);
WIRE_OFFSET(InternalBufferAllocRecord, boardAddress, 120);
WIRE_OFFSET(InternalBufferAllocRecord, handle, 136);

// Has the same layout as BufferReleaseRecord but another code, so the two kinds of buffer are
// given back by separate requests.
struct InternalBufferFreeRecord : KernelRequestRecord {
    static constexpr std::uint32_t kCode = IOCTL_INTERNAL_BUFFER_FREE;

    std::uint64_t handle = 0;
};
WIRE_SIZE(InternalBufferFreeRecord, 96);
WIRE_OFFSET(InternalBufferFreeRecord, handle, 88);
