#pragma once

#include "host/types.h"

#include <array>
#include <cstddef>

inline constexpr std::size_t kMaxBands = 4;

/// One address for each band. A packed buffer uses the first only.
using BandAddresses = std::array<std::uint64_t, kMaxBands>;

/// Where a child buffer lies inside its parent and inside its root. Each field answers the inquire type named.
struct BufferPlacement {
    std::int64_t parentOffsetX = 0;    ///< V_PARENT_OFFSET_X
    std::int64_t parentOffsetY = 0;    ///< V_PARENT_OFFSET_Y
    std::int64_t parentOffsetBand = 0; ///< V_PARENT_OFFSET_BAND
    std::int64_t rootOffsetX = 0;      ///< V_ROOT_OFFSET_X
    std::int64_t rootOffsetY = 0;      ///< V_ROOT_OFFSET_Y
    std::int64_t rootOffsetBand = 0;   ///< V_ROOT_OFFSET_BAND
    std::int64_t word5038 = 0;         ///< V_BUFFER_INQUIRE_5038
};

/// The host's description of one of its buffers. Inquire V_BUFFER_DESCRIPTOR answers its address, which stays valid
/// until the buffer is freed.
struct HostBufferDescriptor {
    std::uint64_t reserved0[4] = {};
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t bands = 0;
    std::int64_t bits = 0;
    std::int64_t pitchBytes = 0; ///< Answers V_PITCH_BYTE.
    std::int64_t pitch = 0;      ///< In pixels; answers V_PITCH.
    std::uint64_t reserved10 = 0;
    std::int64_t sign = 0; ///< V_UNSIGNED, V_SIGNED or V_FLOAT.
    std::int64_t attributes = 0;
    std::int64_t extendedAttributes = 0; ///< The attributes with the colour format and packing in use.
    std::uint64_t flags = 0;             ///< The module keeps bit 0.
    std::uint64_t reserved15 = 0;
    BufferPlacement placement;
    std::uint64_t reserved23[7] = {};
    BandAddresses hostAddresses = {};
    std::uint64_t reserved34[2] = {};
    BandAddresses physicalAddresses = {};
};
static_assert(offsetof(HostBufferDescriptor, sizeX) == 4 * 8 && offsetof(HostBufferDescriptor, pitchBytes) == 8 * 8);
static_assert(offsetof(HostBufferDescriptor, pitch) == 9 * 8);
static_assert(offsetof(HostBufferDescriptor, sign) == 11 * 8 && offsetof(HostBufferDescriptor, flags) == 14 * 8);
static_assert(offsetof(HostBufferDescriptor, placement) == 16 * 8);
static_assert(offsetof(HostBufferDescriptor, hostAddresses) == 30 * 8);
static_assert(offsetof(HostBufferDescriptor, physicalAddresses) == 36 * 8);

/// The module's description of a buffer. The buffer record keeps it, and grab and copy requests carry it to the kernel
/// driver as it is.
struct BufferDescriptor {
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t bands = 0;
    std::int64_t bits = 0;
    std::int64_t significantBits = 0;
    std::int64_t type = 0; ///< The bits with the sign flag.
    std::int64_t requestedAttributes = 0;
    std::int64_t attributesWord12 = 0; ///< The host descriptor's word 12.
    std::int64_t attributesWord13 = 0; ///< The host descriptor's word 13, with the colour format and packing in use.
    BufferPlacement placement;
    std::int64_t pitchBytes = 0; ///< The host descriptor's word 8, as it stands.
    std::int64_t pitch = 0;      ///< In pixels.
    BandAddresses hostAddresses = {};
    std::uint64_t alignedAddress = 0;
    BandAddresses physicalAddresses = {};
    BandAddresses userAddresses = {};
    HostId hostVisibleId = 0; ///< The id under which the application knows the buffer.
    std::int64_t number = 0;  ///< The index in the owner system's buffer table.
    std::int64_t bitsPerPixel = 0;
    std::int64_t byteSize = 0;
    bool paged = false; ///< The buffer has no fixed physical address.
    bool nonPaged = false;
    bool modificationHook = true; ///< Control V_MODIFICATION_HOOK; the root buffer's counts.
    std::array<std::uint8_t, 5> reserved283{};
    std::int64_t word288 = -1;
    std::int64_t maximumValue = 0;
    std::uint64_t reserved304 = 0;
    std::int64_t destinationNumber = 0; ///< In a grab request: the buffer number that its event reports.
    std::int64_t control5079 = 3;
    std::uint64_t ownerSystem = 0; ///< Opaque to the kernel driver.
    HostId hostBufferId = 0;       ///< The host buffer that holds the pixels.
    std::int64_t parentNumber = 0;
    std::int64_t rootNumber = 0;
    std::int64_t grabFieldMode = 0;
    std::uint64_t reserved368 = 0;
    std::int64_t processIndex = 0; ///< In a grab request: the buffer's index in the processing list.
    std::uint64_t reserved384 = 0;
};
static_assert(sizeof(BufferDescriptor) == 392 && offsetof(BufferDescriptor, attributesWord13) == 64);
static_assert(offsetof(BufferDescriptor, pitchBytes) == 128 && offsetof(BufferDescriptor, pitch) == 136);
static_assert(offsetof(BufferDescriptor, hostAddresses) == 144);
static_assert(offsetof(BufferDescriptor, physicalAddresses) == 184 && offsetof(BufferDescriptor, number) == 256);
static_assert(offsetof(BufferDescriptor, word288) == 288 && offsetof(BufferDescriptor, hostBufferId) == 336);
static_assert(offsetof(BufferDescriptor, destinationNumber) == 312 && offsetof(BufferDescriptor, processIndex) == 376);

/// What the module notes about a buffer while it is in a processing list.
struct BufferDriverRecord {
    std::int64_t bufferNumber = 0;
    std::uint64_t grabState = 0; ///< The tag of the grab queued into the buffer, 0 for none.
};

/// The host's area for a buffer's users. Inquire V_BUFFER_USER_AREA answers its address; the host owns the area and the
/// record, and both live as long as the buffer.
struct HostBufferUserArea {
    std::uint64_t hostWord = 0;
    BufferDriverRecord* driverRecord = nullptr;
};
