#pragma once

#include "display/vyxdx/d3d9/vd3d9object.h"
#include "display/vyxdx/d3dbase/vd3dbasecaps.h"

/// The capabilities of a Direct3D 9 adapter: the device's capability block and the adapter's identifier. A surface may
/// be as large as the settings allow, or else as a texture. An adapter that cannot be identified has the identity 0.
class VD3D9Caps : public VD3DIdentityCaps<"VD3D9Caps", D3DADAPTER_IDENTIFIER9> {
public:
    explicit VD3D9Caps(const VD3D9Object& object);

    /// The settings, or else the device's limit.
    static std::int64_t GetMaxTextureSizeX(std::int64_t capsValue);
    static std::int64_t GetMaxTextureSizeY(std::int64_t capsValue);
    using VD3DBaseCaps::GetMaxTextureSizeX;
    using VD3DBaseCaps::GetMaxTextureSizeY;

    DisplayStatus GetCapsBlock(const void** block) const override { return Expose(&caps_, block); }
    std::size_t GetCapsBlockSize() const override { return sizeof caps_; }
    const GUID* GetDeviceGuid() const override { return &identifier_.DeviceIdentifier; }

    CVYXString GetDescription() const override { return CVYXString(identifier_.Description); }
    CVYXString GetDriverName() const override { return CVYXString(identifier_.Driver); }
    std::uint32_t GetWHQLLevel() const override { return identifier_.WHQLLevel; }
    LARGE_INTEGER GetPackedDriverVersion() const override { return identifier_.DriverVersion; }

private:
    const D3DCAPS9 caps_;
};
static_assert(sizeof(D3DCAPS9) == 304 && sizeof(D3DADAPTER_IDENTIFIER9) == 1104);
