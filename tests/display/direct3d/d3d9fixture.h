#pragma once

#include "display/vyxdx/d3d9/vd3d9caps.h"
#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "sim/adapter/adapterlist.h"
#include "tests/display/displayfixture.h"

#include <functional>
#include <string_view>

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

/// With the object open, and the means to paint and read 32-bit surfaces through the host's holds. Pictures are rows
/// of letters between slashes; each letter stands for a texel that has it in every byte.
class OpenD3D9Test : public D3D9Test {
protected:
    static constexpr std::uint32_t kEveryByte = 0x01010101;

    void SetUp() override { ASSERT_EQ(TryOpen(), DisplayStatus::Ok); }

    /// Runs `action` during a hold.
    void Holding(const Surface& surface, LockKind kind, LockLevel level, const std::function<void()>& action) const {
        ASSERT_EQ(Inside(surface).WaitLock(buffer_, kind, level), DisplayStatus::Ok);
        action();
        EXPECT_EQ(Inside(surface).EndAccess(buffer_), DisplayStatus::Ok);
    }

    template <typename Texel = std::uint32_t>
    static Texel& At(const Surface& surface, std::int64_t x, std::int64_t y) {
        const std::uint64_t row =
            surface->GetSurfaceAddress() + (Inside(surface).GetPositionY() + y) * surface->GetPitch();
        return reinterpret_cast<Texel*>(row)[Inside(surface).GetPositionX() + x];
    }

    void Paint(const Surface& surface, std::string_view picture, LockLevel level = LockLevel::Write) const {
        Holding(surface, LockKind::Host, level, [&] {
            for (std::int64_t y = 0; y < surface->GetSizeY(); ++y) {
                for (std::int64_t x = 0; x < surface->GetSizeX(); ++x)
                    At(surface, x, y) = picture.at(y * (surface->GetSizeX() + 1) + x) * kEveryByte;
            }
        });
    }

    /// Opaque texels read as their letter.
    std::string Picture(const Surface& surface) const {
        std::string picture;
        Holding(surface, LockKind::Host, LockLevel::Read, [&] {
            for (std::int64_t y = 0; y < surface->GetSizeY(); ++y) {
                picture += y > 0 ? "/" : "";
                for (std::int64_t x = 0; x < surface->GetSizeX(); ++x) {
                    const std::uint32_t texel = At(surface, x, y) & 0xFFFFFF;
                    picture += texel != 0 && texel % 0x010101 == 0 ? static_cast<char>(texel) : '?';
                }
            }
        });
        return picture;
    }

    Surface Painted(SurfaceAttribute attribute, std::string_view picture) const {
        Surface surface = Make(attribute);
        Paint(surface, picture);
        return surface;
    }

    /// A copy inside holds for the GPU, as the library makes it.
    DisplayStatus HeldCopy(const Surface& source, const Surface& destination, std::optional<DisplayRect> from = {},
                           std::optional<DisplayRect> to = {}, const CopyOptions& options = {}) const {
        DisplayStatus status = DisplayStatus::Failed;
        Holding(source, LockKind::Gpu, LockLevel::Read, [&] {
            Holding(destination, LockKind::Gpu, to ? LockLevel::ReadWrite : LockLevel::Write, [&] {
                status = Object().Copy(*source, *destination, PointerOrNull(from), PointerOrNull(to), options);
            });
        });
        return status;
    }

    DisplayStatus HeldClear(const Surface& surface, std::uint64_t color, std::optional<DisplayRect> rect = {}) const {
        DisplayStatus status = DisplayStatus::Failed;
        Holding(surface, LockKind::Gpu, LockLevel::ReadWrite,
                [&] { status = Object().Clear(*surface, color, PointerOrNull(rect), false); });
        return status;
    }

    VyxBuffer owner_ = AllocBuffer();
    const HostId buffer_ = owner_.Get();
};

} // namespace test
