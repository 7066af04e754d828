#pragma once

#include "display/vyxdx/head/displayrect.h"
#include "display/vyxdx/head/vdirectxelement.h"

class VDirectXKeying;
class VDirectXObject;
class VDirectXSurface;
struct VD3DSwapChainDesc;

/// The bits of the two underlay words, one for each pixel format.
namespace underlay_format {
constexpr std::uint64_t kMono8 = 0x2;
constexpr std::uint64_t kRgb555 = 0x20;
constexpr std::uint64_t kRgb565 = 0x40;
constexpr std::uint64_t kArgb8888 = 0x10000;
constexpr std::uint64_t kArgb2101010 = 0x40000;
constexpr std::uint64_t kYuy2 = 0x8000000;
constexpr std::uint64_t kUyvy = 0x10000000;
} // namespace underlay_format

struct CopyOptions {
    static constexpr std::int64_t kLinearFilter = 8;

    /// Return without waiting for the copy to end.
    bool asynchronous = false;
    /// How Direct3D stretches. DirectDraw ignores it.
    std::int64_t filter = 0;
    /// Leave the destination as it is where the source has the key colour.
    bool keyed = false;
    const VDirectXKeying* keying = nullptr;
};

/// The part of a display object that speaks one graphics interface. An operation that the interface lacks keeps its
/// default body. A null rectangle means the whole surface or window.
class VDirectXObjectImplementation : public VDirectXElementImplementation {
public:
    /// The modes of `WaitForVerticalBlank`.
    static constexpr std::int64_t kBlankEnd = 0;
    static constexpr std::int64_t kBlankBegin = -1;

    explicit VDirectXObjectImplementation(VDirectXObject* owner)
        : VDirectXElementImplementation(ElementType::Object), owner_(owner) {}

    VDirectXObject* GetOwner() const { return owner_; }

    std::uint64_t GetUnderlayFormats() const { return underlayFormats_; }
    std::uint64_t GetLiveUnderlayFormats() const { return liveUnderlayFormats_; }
    void ClearLiveUnderlayFormats(std::uint64_t formats) { liveUnderlayFormats_ &= ~formats; }
    void ClearUnderlayFormats(std::uint64_t formats) {
        underlayFormats_ &= ~formats;
        ClearLiveUnderlayFormats(formats);
    }
    virtual DisplayStatus ComputeUnderlayFormats() { return DisplayStatus::NotAvailable; }

    /// Whether an 8-bit monochrome surface can be made in video memory.
    bool IsVideoMono8Supported() const { return videoMono8Supported_; }
    void SetVideoMono8Supported(bool supported) { videoMono8Supported_ = supported; }
    virtual DisplayStatus CheckSupportOfVideoMono8() { return DisplayStatus::NotAvailable; }

    virtual DisplayStatus Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                                bool asynchronous) = 0;
    virtual DisplayStatus ClearWindow(HWND /*window*/, std::uint64_t /*color*/, const DisplayRect* /*rect*/,
                                      bool /*asynchronous*/) {
        return DisplayStatus::NotAvailable;
    }
    virtual DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                               const DisplayRect* destinationRect, const CopyOptions& options) = 0;
    virtual DisplayStatus Copy(VDirectXSurface& /*source*/, HWND /*window*/, const DisplayRect* /*sourceRect*/,
                               const DisplayRect* /*destinationRect*/, const CopyOptions& /*options*/) {
        return DisplayStatus::NotAvailable;
    }

    virtual std::uint64_t GetDisplayPitch() const { return 0; }
    virtual std::uint64_t GetDisplayRefreshRate() const { return 0; }
    virtual std::uint64_t GetDisplayBitsPerPixel() const { return 0; }
    virtual std::uint64_t GetDisplaySizeX() const { return 0; }
    virtual std::uint64_t GetDisplaySizeY() const { return 0; }
    virtual bool IsDisplayProgressive() const { return true; }
    virtual DisplayStatus SetDisplayMode(std::int64_t, std::int64_t) { return DisplayStatus::NotAvailable; }
    virtual std::uint64_t ReservedQuery() const { return 0; }

    virtual bool IsScanLineAvailable() { return false; }
    virtual DisplayStatus GetScanLine(std::uint64_t* /*scanLine*/) { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus WaitForVerticalBlank(std::int64_t /*mode*/) { return DisplayStatus::NotAvailable; }

    virtual VDirectXSurface* GetPrimarySurface() const { return nullptr; }
    virtual DisplayStatus CreatePrimarySurface() { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus UpdatePrimarySurface() { return DisplayStatus::Ok; }
    virtual void FreePrimarySurface() {}
    virtual DisplayStatus SetLockUnlockAttributes() { return DisplayStatus::NotAvailable; }

    virtual bool IsCooperative() { return true; }
    virtual bool IsLost() { return false; }
    virtual DisplayStatus Restore() { return DisplayStatus::Ok; }

    // Only Direct3D has a device and swap chains.
    virtual DisplayStatus ReleaseDevice() { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus ResetDevice() { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus ReleaseAllSwapChains() { return DisplayStatus::NotAvailable; }
    virtual DisplayStatus SetDeviceFullScreen(VD3DSwapChainDesc& /*description*/) {
        return DisplayStatus::NotAvailable;
    }
    virtual DisplayStatus SetDeviceNoTearingMode(std::int64_t /*mode*/, bool /*fullScreen*/) {
        return DisplayStatus::NotAvailable;
    }
    /// A V_NO_TEARING control value, or the number of `DisplayStatus::NotAvailable`.
    virtual std::int64_t GetDeviceNoTearingMode() const { return kModeNotAvailable; }
    virtual std::int64_t GetDeviceSupportedNoTearingMode() const { return kModeNotAvailable; }

protected:
    std::uint64_t underlayFormats_ = 0;
    /// The formats that can also show live video.
    std::uint64_t liveUnderlayFormats_ = 0;

private:
    static constexpr auto kModeNotAvailable = static_cast<std::int64_t>(DisplayStatus::NotAvailable);

    VDirectXObject* const owner_;
    bool videoMono8Supported_ = false;
};
