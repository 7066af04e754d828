#pragma once

#include "driver/board/grabmemory.h"

#include <array>

/// Knows the host's display adapters and makes the digitizers' grab surfaces in the video memory of the board's own.
///
/// A board system that drives a display owns one. It has no lock: the system's constructor fills it, and afterwards the
/// digitizer operations call it under their own locks.
class VVideoDeviceManager {
public:
    static constexpr std::int64_t kMaxDisplays = 64;

    /// For each host display, whether its frame buffer lies in the board's memory window.
    using BoardDisplays = std::array<bool, kMaxDisplays>;

    explicit VVideoDeviceManager(std::int64_t directXVersion);

    void SetBoardDisplays(const BoardDisplays& displays) { boardDisplays_ = displays; }
    void SetVideoDeviceCount(std::uint32_t count) { videoDeviceCount_ = count; }

    /// Whether the host display of this index is one of the board's video devices.
    bool HasDevice(std::int64_t index) const { return index >= 0 && index < kMaxDisplays && boardDisplays_[index]; }
    bool IsDeviceBusy(std::int64_t index) const;

    /// Makes a digitizer's grab surfaces on the first board adapter from `startIndex` on, and its internal grab
    /// buffers. What was made before a failure stays in `properties.surfaces` for FreeGrabSurfaces.
    void AllocGrabSurfaces(const GrabMemoryRequest& request, std::int64_t startIndex, CHwSpecDigProperties& properties,
                           CError& error);
    void FreeGrabSurfaces(CHwSpecDigProperties& properties);

    /// Make and free the second surface alone. `lines` counts those of all video devices together.
    void CreateSurface(VSurfacesInfo& surfaces, std::uint32_t pixelLayout, std::int64_t width, std::int64_t lines,
                       CError& error);
    void DeleteSurface(VSurfacesInfo& surfaces);

    /// Frees the host system of every adapter.
    void ReleaseHostSystems();

private:
    const std::int64_t directXVersion_;
    BoardDisplays boardDisplays_{};
    std::uint32_t videoDeviceCount_ = 0;
};
