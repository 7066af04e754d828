#pragma once

#include "display/vyxdx/head/identitycaps.h"
#include "display/vyxdx/head/vdirectxcaps.h"

/// What the capabilities of Direct3D 9, 10 and 11 share: a surface may be as large as a texture.
class VD3DBaseCaps : public VDirectXCapsImplementation {
public:
    std::int64_t GetMaxSurfaceSizeX() const override { return maxTextureSizeX_; }
    std::int64_t GetMaxSurfaceSizeY() const override { return maxTextureSizeY_; }
    std::int64_t GetMaxTextureSizeX() const override { return maxTextureSizeX_; }
    std::int64_t GetMaxTextureSizeY() const override { return maxTextureSizeY_; }

protected:
    VD3DBaseCaps(std::int64_t maxTextureSizeX, std::int64_t maxTextureSizeY)
        : maxTextureSizeX_(maxTextureSizeX), maxTextureSizeY_(maxTextureSizeY) {}

private:
    const std::int64_t maxTextureSizeX_;
    const std::int64_t maxTextureSizeY_;
};

/// Direct3D's caps, whose records all name the identity the same way.
template <TraceName kClass, typename Record>
using VD3DIdentityCaps = VIdentityCaps<kClass, VD3DBaseCaps, Record, &Record::VendorId, &Record::DeviceId,
                                       &Record::SubSysId, &Record::Revision>;
