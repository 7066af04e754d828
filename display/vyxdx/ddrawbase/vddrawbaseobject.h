#pragma once

#include "display/vyxdx/ddrawbase/ddrawsupport.h"
#include "display/vyxdx/head/adapteridentity.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/surfaceattribute.h"
#include "display/vyxdx/head/vdirectxobjectimplementation.h"
#include "foundation/uniquehandle.h"

class VDDrawBaseClipper;
class VDDrawBaseSurface;

/// A display adapter through plain DirectDraw, and the base of the later levels. It owns the primary surface, and knows
/// the clippers so that it can release them when it goes. The element lock guards the clipper table and the scan-line
/// calls.
class VDDrawBaseObject : public VDirectXObjectImplementation {
public:
    VDDrawBaseObject(VDirectXObject& owner, const GUID* adapterGuid);
    ~VDDrawBaseObject() override;

    IDirectDraw* GetDirectDraw() const { return directDraw_.Get(); }
    const DDCAPS& GetDriverCaps() const { return driverCaps_; }
    AdapterIdentity GetAdapterIdentity() const;

    DisplayStatus AssociateClipper(VDDrawBaseClipper& clipper);
    DisplayStatus UnassociateClipper(VDDrawBaseClipper& clipper);

    DisplayStatus ComputeUnderlayFormats() override;
    DisplayStatus CheckSupportOfVideoMono8() override;
    /// Whether a surface with this attribute can be made, even if only a tiny one.
    DisplayStatus TryUnderlaySurface(SurfaceAttribute attribute);

    DisplayStatus Clear(VDirectXSurface& surface, std::uint64_t color, const DisplayRect* rect,
                        bool asynchronous) override;
    DisplayStatus ClearWindow(HWND window, std::uint64_t color, const DisplayRect* rect, bool asynchronous) override;
    DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;
    DisplayStatus Copy(VDirectXSurface& source, HWND window, const DisplayRect* sourceRect,
                       const DisplayRect* destinationRect, const CopyOptions& options) override;
    /// Turns an area of a window into the area of the primary surface that shows it, as the host sees it.
    DisplayStatus GetWindowRect(HWND window, DisplayRect& rect) const;

    std::uint64_t GetDisplayPitch() const override;
    std::uint64_t GetDisplayRefreshRate() const override;
    std::uint64_t GetDisplayBitsPerPixel() const override;
    std::uint64_t GetDisplaySizeX() const override;
    std::uint64_t GetDisplaySizeY() const override;
    DisplayStatus SetDisplayMode(std::int64_t, std::int64_t) override;

    bool IsScanLineAvailable() override;
    /// The scan line is 0xFFFFFFFF during the vertical blank.
    DisplayStatus GetScanLine(std::uint64_t* scanLine) override;
    DisplayStatus WaitForVerticalBlank(std::int64_t mode) override;

    VDirectXSurface* GetPrimarySurface() const override { return primary_.get(); }
    DisplayStatus CreatePrimarySurface() override;
    DisplayStatus UpdatePrimarySurface() override;
    void FreePrimarySurface() override;
    DisplayStatus SetLockUnlockAttributes() override;

    bool IsLost() override;
    DisplayStatus Restore() override;

protected:
    /// The copy between two surfaces, whatever their lookup tables.
    static DisplayStatus CopySurface(VDirectXSurface& source, VDirectXSurface& destination,
                                     const DisplayRect* sourceRect, const DisplayRect* destinationRect,
                                     const CopyOptions& options);

private:
    DisplayStatus Allocate();
    void Release();
    DisplayStatus ReplaceDirectDraw();
    HRESULT ReadScanLine(DWORD& scanLine);
    std::uint64_t ModeValue(DWORD flag, std::int64_t value) const;
    bool CanCreateSurface(std::int64_t width, std::int64_t height, SurfaceAttribute attribute);
    std::uint64_t TryUnderlayFormats(std::uint64_t candidates, SurfaceAttribute role);
    std::uint64_t ComputeLiveUnderlayFormats(std::int64_t setting, bool onAnyAdapter);
    template <typename Draw>
    DisplayStatus DrawIntoWindow(HWND window, const DisplayRect* rect, DisplayStatus whenBusy, Draw draw);

    const GUID* const adapterGuid_;
    UniqueModule library_;
    decltype(&DirectDrawCreate) create_ = nullptr;
    ComPtr<IDirectDraw> directDraw_;
    DDSURFACEDESC displayMode_ = SizedRecord<DDSURFACEDESC>();
    DDCAPS driverCaps_ = SizedRecord<DDCAPS>();
    DDCAPS emulationCaps_ = SizedRecord<DDCAPS>();
    std::unique_ptr<VDirectXSurface> primary_;
    DisplayTable<VDDrawBaseClipper*> clippers_;
};
