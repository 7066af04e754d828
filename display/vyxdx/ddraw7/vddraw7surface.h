#pragma once

#include "display/vyxdx/ddraw4/vddraw4surface.h"

class VDDraw7Object;

/// A surface through DirectDraw 7, the only level that can lie over the caller's memory.
class VDDraw7Surface : public VDDrawLevelSurface<DirectXVersion::DirectDraw7, VDDraw7Surface, VDDraw4Surface> {
public:
    VDDraw7Surface(VDirectXSurface* owner, VDDrawBaseObject* object, const SurfaceRequest& request);
    VDDraw7Surface(VDirectXSurface* owner, VDDraw7Surface* parent, const SubSurfaceArea& area);
    VDDraw7Surface(WrapSurface, const VDDrawBaseSurface& source);
    VDDraw7Surface(VDirectXSurface* owner, VDDraw7Object* object, const SurfaceRequest& request,
                   const HostPixels& pixels);
    ~VDDraw7Surface() override;

    void Release() override;
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) override;
    void SetSurfaceAddress(std::uint64_t address) override;
    /// Makes DirectDraw place a visible underlay again where it is.
    DisplayStatus UpdateUnderlayCurrentPosition() override;

    /// Keeps a system-memory surface from being paged out, so that the hardware can reach it.
    DisplayStatus PageLock();
    DisplayStatus PageUnlock();

private:
    bool ReadDescription();
    void TakeMemoryOfPlainDescription();
    DisplayStatus CreateOverHostMemory(VDDraw7Object& object, const SurfaceRequest& request, const HostPixels& pixels);

    DDSURFACEDESC2 description2_ = SizedRecord<DDSURFACEDESC2>();
    std::atomic<bool> pageLocked_ = false;
};
