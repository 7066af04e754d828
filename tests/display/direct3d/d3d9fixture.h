#pragma once

#include "display/vyxdx/d3d9/vd3d9caps.h"
#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "sim/adapter/adapterlist.h"
#include "tests/display/direct3d/surfacepictures.h"

namespace test {

/// Display objects on a real Direct3D 9 device of their own, on another maker's adapter, so that surfaces take the
/// library's own formats and not the board's native ones.
class D3D9Test : public DisplayTest {
protected:
    using Surface = std::unique_ptr<VDirectXSurface>;

    D3D9Test() {
        sim::SetAdapterList({.count = 1, .firstOnBoard = 1});
        DirectXConfig::SetRequestedVersion(9);
    }

    DisplayStatus TryOpen(std::int64_t adapter = V_DEFAULT, const AdapterIdentity* identity = &kBoardAdapter,
                          bool ownDevice = true) {
        display_.reset();
        display_ = std::make_unique<VDirectXObject>(adapter, nullptr, L"Display", identity, ownDevice);
        EXPECT_EQ(display_->Valid(), !Failed(display_->GetStatus()));
        return display_->GetStatus();
    }

    VD3D9Object& Object() const { return static_cast<VD3D9Object&>(*display_->GetImplementation()); }
    const VDirectXCapsImplementation& Caps() const { return *display_->GetCaps().GetCapsImplementation(); }

    Surface Make(SurfaceAttribute attribute, std::int64_t width = 4, std::int64_t height = 3,
                 std::int64_t dataType = 8) const {
        return std::make_unique<VDirectXSurface>(display_.get(), width, height, dataType, attribute);
    }

    static VD3D9Surface& Inside(const Surface& surface) {
        return static_cast<VD3D9Surface&>(*surface->GetSurfaceImplementation());
    }

    std::unique_ptr<VDirectXObject> display_;
};

/// With the object open, and the means to paint and read its surfaces.
class OpenD3D9Test : public SurfacePictures<D3D9Test> {
protected:
    void SetUp() override { ASSERT_EQ(TryOpen(), DisplayStatus::Ok); }
};

} // namespace test
