#pragma once

#include "display/vyxdx/head/vdirectxsurfaceimplementation.h"

/// How a surface's pixels lie in its texels. Pixel formats that Direct3D lacks are carried in wider ones.
struct TexelUse {
    /// Four monochrome pixels to a texel.
    bool packedMono = false;
    /// Two YUV 4:2:2 pixels to a texel.
    bool packedYuv = false;
    /// The format has a data type, which the next two describe.
    bool typed = false;
    bool isUnsigned = false;
    bool floatingPoint = false;
};

/// What the surfaces of Direct3D 9, 10 and 11 share: the address and pitch of the copy that the host can map, and the
/// way in which pixels are packed into texels. A sub-surface starts with its parent's.
class VD3DBaseSurface : public VDirectXSurfaceImplementation {
public:
    VD3DBaseSurface(VDirectXSurface* owner, VDirectXObjectImplementation* displayObject);
    VD3DBaseSurface(VDirectXSurface* owner, VD3DBaseSurface* parent, std::int64_t x, std::int64_t y);

    /// Also clears the members of this class.
    void Release() override;

    std::int64_t GetSizeBit() const override { return bitsPerPixel_; }
    std::int64_t GetPitch() const override { return pitch_; }
    std::uint64_t GetSurfaceAddress() const override { return address_; }
    void SetSurfaceAddress(std::uint64_t address) override { address_ = address; }
    /// `x` and `width` count pixels, and so does the position that is kept. The parent's size counts texels.
    DisplayStatus ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) override;
    std::int64_t PixelsPerTexel() const override;

    DisplayStatus AssociateKeying(const VDirectXKeying*) override { return DisplayStatus::NotAvailable; }
    DisplayStatus AssociatePalette(const VDirectXLut*) override { return DisplayStatus::NotAvailable; }

    bool IsPackedMono() const { return texelUse_.packedMono; }
    bool IsPackedYUV() const { return texelUse_.packedYuv; }
    void SetPackedMono(bool packed) { texelUse_.packedMono = packed; }
    void SetPackedYUV(bool packed) { texelUse_.packedYuv = packed; }

protected:
    /// Turns a horizontal span of pixels into texels: the position is rounded down, the width up.
    static void PackSpan(std::int64_t& x, std::int64_t& width, int pixelsPerTexel);

    /// The level at which the copies must be brought up to date for a lock. All surfaces of a tree share the copies, so
    /// a sub-surface that is only written must still keep the pixels around it.
    LockLevel RefreshLevel(LockLevel level) const {
        return level == LockLevel::Write && IsSubSurface() ? LockLevel::ReadWrite : level;
    }

    std::int64_t pitch_ = 0;
    /// Those of a texel, when pixels are packed.
    std::int64_t bitsPerPixel_ = 0;
    TexelUse texelUse_;

private:
    std::uint64_t address_ = 0;
};
