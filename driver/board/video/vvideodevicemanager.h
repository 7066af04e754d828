#pragma once

#include "display/vyxdx/head/displaystatus.h"
#include "driver/board/grabmemory.h"
#include "driver/kernel/systemrecords.h"
#include "foundation/criticalsection.h"
#include "foundation/uniquehandle.h"

#include <array>
#include <memory>
#include <vector>

class VDirectXObject;
struct VVideoDeviceInfo;

/// Knows the host's display adapters and makes the digitizers' grab surfaces in the video memory of the board's own.
/// An adapter's index is also that of the host's display on it.
///
/// A board system that drives a display owns one, and fills it while it opens. Afterwards the digitizers call it, each
/// under its own locks; `objectLock_` keeps two of them from making the display object of one adapter twice.
class VVideoDeviceManager {
public:
    static constexpr std::int64_t kMaxDisplays = 64;
    static constexpr std::int64_t kDirectDraw = 7;
    static constexpr std::int64_t kDirect3D9 = 9;

    /// For each host display, whether its frame buffer lies in the board's memory window.
    using BoardDisplays = std::array<bool, kMaxDisplays>;

    /// With a version other than the two above it finds no adapter.
    explicit VVideoDeviceManager(std::int64_t directXVersion);
    ~VVideoDeviceManager();

    void EnumerateAdapters();
    /// Allocates a host system for every board adapter.
    void Init(CError& error);
    void ReleaseHostSystems();

    void SetBoardDisplays(const BoardDisplays& displays) { boardDisplays_ = displays; }
    void SetVideoDeviceCount(std::uint32_t count) { videoDeviceCount_ = count; }

    std::int64_t AdapterCount() const { return std::ssize(devices_); }
    /// Null for an index out of range.
    const VVideoDeviceInfo* GetDeviceInfo(std::int64_t index) const { return Device(index); }
    /// Whether the host display of this index is one of the board's video devices.
    bool HasDevice(std::int64_t index) const { return index >= 0 && index < kMaxDisplays && boardDisplays_[index]; }
    bool IsDeviceBusy(std::int64_t index) const;

    // Each of these answers 0 or null for an index that names no board adapter.

    /// The adapter's host system.
    HostId GetBoardDisplayId(std::int64_t index) const;
    std::int64_t GetBoardAdapterIndex(std::int64_t index) const;
    /// Made on first use; null when that fails.
    VDirectXObject* GetDirectXObject(std::int64_t index);

    /// Asks the adapter's display driver for the entry points that the kernel driver needs.
    DisplayStatus GetKernelApi(std::int64_t index, DisplayKernelApi& api);

    /// Makes a digitizer's grab surfaces on the first board adapter from `startIndex` on, and its internal grab
    /// buffers. What was made before a failure stays in `properties.surfaces` for FreeGrabSurfaces.
    void AllocGrabSurfaces(const GrabMemoryRequest& request, std::int64_t startIndex, CHwSpecDigProperties& properties,
                           CError& error);
    void FreeGrabSurfaces(CHwSpecDigProperties& properties);

    /// Make and free the second surface alone. `lines` counts those of all video devices together. A digitizer can do
    /// without that surface, so one that the display driver refuses is no error: it just has no address.
    void CreateSurface(VSurfacesInfo& surfaces, std::uint32_t pixelLayout, std::int64_t width, std::int64_t lines,
                       CError& error);
    void DeleteSurface(VSurfacesInfo& surfaces);

private:
    void EnumerateDirectDraw();
    static BOOL WINAPI OnDirectDrawDevice(GUID* guid, char* description, char* driverName, void* manager, HMONITOR);
    void AddDirectDrawDevice(GUID* guid, const char* description, const char* driverName);
    void EnumerateDirect3D9();
    /// Appends an entry if `index` is the next one; else null.
    VVideoDeviceInfo* AddDevice(std::int64_t index);
    void DeleteDevices();

    VVideoDeviceInfo* Device(std::int64_t index) const;
    VVideoDeviceInfo* BoardAdapter(std::int64_t index) const;

    const std::int64_t directXVersion_;
    UniqueModule directDrawLibrary_;
    std::int64_t directDrawCallbacks_ = 0;
    BoardDisplays boardDisplays_{};
    std::uint32_t videoDeviceCount_ = 0;
    std::vector<std::unique_ptr<VVideoDeviceInfo>> devices_;
    CriticalSection objectLock_;
};
