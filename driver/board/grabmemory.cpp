#include "driver/board/grabmemory.h"

#include "driver/kernel/pixellayout.h"
#include "foundation/errors.h"
#include "host/calls.h"
#include "host/constants.h"

#include <utility>

std::int64_t GrabMemoryRequest::PaddedLines(bool interlaced) const {
    const std::int64_t fields = interlaced ? 2 : 1;
    std::int64_t lines = imageHeight / fields;
    // More than the next multiple needs, but the kernel driver expects exactly this much.
    if (lines % kFieldLinesMultiple != 0)
        lines = (lines + kFieldLinesMultiple) / kGrabPitchMultiple * kGrabPitchMultiple;
    return lines * fields * videoDeviceCount;
}

std::int64_t FieldBufferLines(std::int64_t imageHeight) {
    return imageHeight / 10;
}

std::int64_t SecondFieldLine(std::int64_t imageHeight) {
    return RoundUp(imageHeight / 2, kFieldLinesMultiple);
}

std::optional<std::vector<std::int64_t>> GrabSentinels::Offsets(std::int64_t mode, std::int64_t size) const {
    constexpr std::int64_t kSize = sizeof(kValue);
    // Where the kernel driver looks for them.
    constexpr std::int64_t kLead = 64;
    const std::int64_t stride = (height - 1) * width * bytesPerPixel / kSize * kSize;
    const bool every = mode == kEveryVideoDevice;
    const std::int64_t first = every ? 0 : mode;
    const std::int64_t last = every ? videoDeviceCount - 1 : mode;

    std::vector<std::int64_t> offsets;
    for (std::int64_t device = first; device <= last; ++device) {
        const std::int64_t offset = stride * (device + 1) - kLead;
        if (offset < 0 || offset > size - kSize)
            return std::nullopt;
        offsets.push_back(offset);
    }
    return offsets;
}

std::int64_t GrabBufferAttributes(std::uint32_t pixelCode) {
    const std::int64_t format = pixelCode == kPixelCodeUyvy   ? V_PACKED_V_YUV16_UYVY
                                : pixelCode == kPixelCodeYuyv ? V_PACKED_V_YUV16_YUYV
                                                              : V_PACKED_V_BGR32;
    return V_IMAGE | V_GRAB | V_NON_PAGED | format;
}

std::uint32_t ScalerFormatOfPixelCode(std::uint32_t pixelCode) {
    constexpr std::uint32_t kNoFormat = 0xFFFFFFFF;
    const bool known = pixelCode == kPixelCodeBgr32 || pixelCode == kPixelCodeUyvy || pixelCode == kPixelCodeYuyv;
    return known ? kScalerBufferFlag | pixelCode : kNoFormat;
}

std::uint32_t ScalerFormatOfLayout(std::uint32_t layout) {
    return ScalerFormatOfPixelCode(layout == kLayoutUyvy   ? kPixelCodeUyvy
                                   : layout == kLayoutYuyv ? kPixelCodeYuyv
                                                           : kPixelCodeBgr32);
}

std::uint32_t LayoutOfScalerFormat(std::uint32_t format) {
    if (format == (kScalerBufferFlag | kPixelCodeBgr32))
        return kLayoutBgr32;
    return format == (kScalerBufferFlag | kPixelCodeYuyv) ? kLayoutYuyv : kLayoutUyvy;
}

std::uint32_t LayoutOfBufferFormat(std::int64_t attributes) {
    switch (attributes & (V_PACKING_MASK | V_COLOR_FORMAT_MASK)) {
    case V_PACKED_V_BGR32:
        return kLayoutBgr32;
    case V_PACKED_V_YUV16:
    case V_PACKED_V_YUV16_YUYV:
        return kLayoutYuyv;
    case V_PACKED_V_YUV16_UYVY:
        return kLayoutUyvy;
    default:
        return 0;
    }
}

bool IsInDeviceMemory(std::int64_t attributes) {
    constexpr std::int64_t kMemoryBanks = 0x70000000000000;
    if ((attributes & V_VIDEO_MEMORY) != 0)
        return true;
    return (attributes & V_HOST_MEMORY) == 0 && (attributes & (V_BOARD_MEMORY_MASK | kMemoryBanks)) != 0;
}

void MarkSdiBuffer(HostId buffer, const CHwSpecDigProperties& properties) {
    constexpr std::int64_t kStandardDefinition = 1;
    constexpr std::int64_t kHighDefinition = 2;
    HostBufferControl(buffer, V_FIELD_MODE,
                      properties.IsStandardDefinitionSdi() ? kStandardDefinition : kHighDefinition);
}

void AllocHostGrabBuffers(const GrabMemoryRequest& request, CHwSpecDigProperties& properties, CError& error) {
    constexpr std::int64_t kBands = 3;
    constexpr std::int64_t kBits = 8;
    const std::int64_t fieldLines = properties.sizeY / 2;
    const bool padded = properties.IsInterlaced() && fieldLines % kFieldLinesMultiple != 0;
    const std::int64_t lines = padded ? SecondFieldLine(properties.sizeY) + fieldLines : properties.sizeY;

    VSurfacesInfo& surfaces = properties.surfaces;
    for (std::int64_t device = 0; device < request.videoDeviceCount; ++device) {
        const HostId buffer = HostBufferAlloc(request.hostSystem, kBands, properties.sizeX, lines, kBits,
                                              GrabBufferAttributes(request.pixelCode), nullptr);
        surfaces.grabBufferIds[device] = buffer;
        // The host writes the physical address through the address it is given.
        std::uint64_t& address = surfaces.grabBufferAddresses[device];
        address = 0;
        if (buffer != 0)
            HostBufferInquire(buffer, V_PHYSICAL_ADDRESS, &address);
        if (address == 0) {
            error.SetError(errors::InternalGrabBufferAllocFailed);
            return;
        }
        if (properties.IsSdi())
            MarkSdiBuffer(buffer, properties);
    }
}

void FreeHostGrabBuffers(VSurfacesInfo& surfaces) {
    for (const HostId buffer : std::exchange(surfaces.grabBufferIds, {})) {
        if (buffer != 0)
            HostBufferFree(buffer);
    }
    surfaces.grabBufferAddresses = {};
}

bool IsOnVideoDevice(std::int64_t attributes) {
    return (attributes & V_HOST_MEMORY) == 0 && IsInDeviceMemory(attributes);
}
