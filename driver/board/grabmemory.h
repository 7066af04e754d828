#pragma once

// What the two kinds of grab memory, internal buffers and video-memory surfaces, have in common.

#include "driver/kernel/chwspecdigproperties.h"
#include "foundation/cerror.h"

#include <optional>
#include <vector>

/// The grab memory that a digitizer needs.
struct GrabMemoryRequest {
    HostId hostSystem = 0;         ///< Where the host buffers that go with it are made.
    bool withSecondBuffer = false; ///< The placement flag: the scaler gets buffers of its own in board memory.
    std::int64_t pitch = 0;        ///< In pixels.
    std::int64_t imageHeight = 0;
    std::int64_t videoDeviceCount = 1; ///< At least 1. Each has room for one image.
    std::uint32_t pixelCode = 0;

    /// The lines of all video devices together, with the padding of each field.
    std::int64_t PaddedLines(bool interlaced) const;
};

/// The lines of each of the two buffers in which the deinterlacer keeps its history.
std::int64_t FieldBufferLines(std::int64_t imageHeight);

/// The line at which the second field starts in an internal grab buffer.
std::int64_t SecondFieldLine(std::int64_t imageHeight);

/// The marker written after the last full line of each video device's image when a frame event names no single
/// grab buffer.
struct GrabSentinels {
    static constexpr std::uint64_t kValue = 0xBAADF00D;
    static constexpr std::int64_t kEveryVideoDevice = 0x40000000;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bytesPerPixel = 0;
    std::int64_t videoDeviceCount = 1;

    /// The byte offsets from the start of the grab memory at which `mode` (one video device, or every one) puts the
    /// marker, or nothing when one of them would not lie wholly within its `size` bytes.
    std::optional<std::vector<std::int64_t>> Offsets(std::int64_t mode, std::int64_t size) const;
};

/// The attributes of a host buffer in the format of a pixel code.
std::int64_t GrabBufferAttributes(std::uint32_t pixelCode);

// The formats in which the scaler's buffers are allocated.
std::uint32_t ScalerFormatOfPixelCode(std::uint32_t pixelCode);
std::uint32_t ScalerFormatOfLayout(std::uint32_t layout);
std::uint32_t LayoutOfScalerFormat(std::uint32_t format);

/// The pixel layout of a buffer's format, or 0 for one that the board cannot write.
std::uint32_t LayoutOfBufferFormat(std::int64_t attributes);

/// Whether a buffer with these attributes lies in the memory of a board or a display adapter.
bool IsInDeviceMemory(std::int64_t attributes);

/// Whether a grab into a buffer with these attributes goes to a video device. A buffer marked as host memory never
/// does, whatever else it says.
bool IsOnVideoDevice(std::int64_t attributes);

/// Tells the host which kind of SDI signal the pixels of a buffer come from.
void MarkSdiBuffer(HostId buffer, const CHwSpecDigProperties& properties);

/// Makes the internal grab buffer of each video device. What was made before a failure stays in `properties.surfaces`.
void AllocHostGrabBuffers(const GrabMemoryRequest& request, CHwSpecDigProperties& properties, CError& error);
void FreeHostGrabBuffers(VSurfacesInfo& surfaces);
