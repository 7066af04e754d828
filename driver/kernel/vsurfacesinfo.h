#pragma once

#include "driver/kernel/pixellayout.h"
#include "driver/kernel/systemparameterblock.h"

/// Describes the grab memory of one digitizer: video-memory surfaces on a board that drives a display, else internal
/// buffers in board memory. It owns nothing. Addresses in board memory are offsets from its base.
struct VSurfacesInfo {
    static constexpr std::uint64_t kNoAddress = ~std::uint64_t{0};
    static constexpr std::uint32_t kNoLayout = ~std::uint32_t{0};
    static constexpr std::int64_t kNoAdapter = -1;

    std::uint64_t objectWord = 0;
    std::uint64_t grabSurface = 0;
    std::uint64_t grabSurfaceAddress = 0;
    std::uint64_t hostAddress = 0; ///< Where the process sees the grab memory.
    std::uint64_t secondSurface = 0;
    std::uint64_t secondAddress = kNoAddress; ///< The scaler's buffer, which holds one frame in `secondLayout`.
    std::uint32_t secondLayout = kNoLayout;
    std::uint32_t reserved52 = kNoLayout;
    std::uint64_t firstFieldSurface = 0;
    std::uint64_t firstFieldAddress = kNoAddress;
    std::uint64_t reserved72 = 0;
    std::uint64_t secondFieldSurface = 0;
    std::uint64_t secondFieldAddress = kNoAddress;
    std::uint64_t reserved96 = 0;
    PerVideoDevice<std::int64_t> grabBufferIds{}; ///< The internal grab buffers, which are host buffers.
    PerVideoDevice<std::uint64_t> grabBufferAddresses{};
    std::int64_t grabMemoryBufferId = 0; ///< A host buffer over the internal grab memory.
    std::uint64_t grabMemoryHandle = 0;  ///< This field and the next three: kernel handles of internal buffers.
    std::uint64_t secondBufferHandle = 0;
    std::uint64_t firstFieldHandle = 0;
    std::uint64_t secondFieldHandle = 0;
    PerVideoDevice<std::uint64_t> firstDetectionResults{};
    PerVideoDevice<std::uint64_t> secondDetectionResults{};
    std::uint32_t pixelCode = 0;
    std::uint32_t reserved244 = 0;
    std::uint64_t grabMemoryAddress = 0;
    bool allocated = false;
    std::array<std::uint8_t, 7> reserved257{};
    std::int64_t adapterIndex = kNoAdapter;
    std::int64_t pitch = 0; ///< In pixels.
    std::int64_t lines = 0; ///< Of all video devices together.
    std::uint32_t videoDeviceCount = 0;
    std::uint32_t reserved292 = 0;

    /// Forgets everything but the pixel code.
    void Reset() { *this = {.pixelCode = pixelCode}; }
};
WIRE_SIZE(VSurfacesInfo, 296);
WIRE_OFFSET(VSurfacesInfo, grabSurface, 8);
WIRE_OFFSET(VSurfacesInfo, grabSurfaceAddress, 16);
WIRE_OFFSET(VSurfacesInfo, hostAddress, 24);
WIRE_OFFSET(VSurfacesInfo, secondSurface, 32);
WIRE_OFFSET(VSurfacesInfo, secondAddress, 40);
WIRE_OFFSET(VSurfacesInfo, secondLayout, 48);
WIRE_OFFSET(VSurfacesInfo, firstFieldSurface, 56);
WIRE_OFFSET(VSurfacesInfo, firstFieldAddress, 64);
WIRE_OFFSET(VSurfacesInfo, secondFieldSurface, 80);
WIRE_OFFSET(VSurfacesInfo, secondFieldAddress, 88);
WIRE_OFFSET(VSurfacesInfo, grabBufferIds, 104);
WIRE_OFFSET(VSurfacesInfo, grabBufferAddresses, 128);
WIRE_OFFSET(VSurfacesInfo, grabMemoryBufferId, 152);
WIRE_OFFSET(VSurfacesInfo, grabMemoryHandle, 160);
WIRE_OFFSET(VSurfacesInfo, secondBufferHandle, 168);
WIRE_OFFSET(VSurfacesInfo, firstFieldHandle, 176);
WIRE_OFFSET(VSurfacesInfo, secondFieldHandle, 184);
WIRE_OFFSET(VSurfacesInfo, firstDetectionResults, 192);
WIRE_OFFSET(VSurfacesInfo, secondDetectionResults, 216);
WIRE_OFFSET(VSurfacesInfo, pixelCode, 240);
WIRE_OFFSET(VSurfacesInfo, grabMemoryAddress, 248);
WIRE_OFFSET(VSurfacesInfo, allocated, 256);
WIRE_OFFSET(VSurfacesInfo, adapterIndex, 264);
WIRE_OFFSET(VSurfacesInfo, pitch, 272);
WIRE_OFFSET(VSurfacesInfo, lines, 280);
WIRE_OFFSET(VSurfacesInfo, videoDeviceCount, 288);
