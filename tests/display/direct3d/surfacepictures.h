#pragma once

#include "tests/display/displayfixture.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace test {

/// Pictures are rows of letters between slashes. Each letter stands for a 32-bit texel that has it in every byte.
constexpr const char* kLetters = "abcd/efgh/ijkl";
constexpr const char* kDots = "..../..../....";

/// Adds to a fixture with an open `display_` and a `Make(attribute)` the means to paint, read and copy 32-bit surfaces
/// through the host's holds.
template <typename Fixture>
class SurfacePictures : public Fixture {
protected:
    using Surface = typename Fixture::Surface;

    static constexpr std::uint32_t kEveryByte = 0x01010101;

    /// Runs `action` during a hold.
    void Holding(const Surface& surface, LockKind kind, LockLevel level, const std::function<void()>& action) const {
        ASSERT_EQ(surface->GetSurfaceImplementation()->WaitLock(buffer_, kind, level), DisplayStatus::Ok);
        action();
        EXPECT_EQ(surface->GetSurfaceImplementation()->EndAccess(buffer_), DisplayStatus::Ok);
    }

    template <typename Texel = std::uint32_t>
    static Texel& At(const Surface& surface, std::int64_t x, std::int64_t y) {
        const std::uint64_t row = surface->GetSurfaceAddress() + y * surface->GetPitch();
        return reinterpret_cast<Texel*>(row)[x];
    }

    void Paint(const Surface& surface, std::string_view picture, LockLevel level = LockLevel::Write) const {
        Holding(surface, LockKind::Host, level, [&] {
            for (std::int64_t y = 0; y < surface->GetSizeY(); ++y) {
                for (std::int64_t x = 0; x < surface->GetSizeX(); ++x)
                    At(surface, x, y) = picture.at(y * (surface->GetSizeX() + 1) + x) * kEveryByte;
            }
        });
    }

    /// Texels whose compared bytes all hold one letter read as that letter; others read as '?'.
    std::string Picture(const Surface& surface) const {
        std::string picture;
        Holding(surface, LockKind::Host, LockLevel::Read, [&] {
            for (std::int64_t y = 0; y < surface->GetSizeY(); ++y) {
                picture += y > 0 ? "/" : "";
                for (std::int64_t x = 0; x < surface->GetSizeX(); ++x) {
                    const std::uint32_t texel = At(surface, x, y) & comparedBits_;
                    picture += texel != 0 && texel % (kEveryByte & comparedBits_) == 0 ? static_cast<char>(texel) : '?';
                }
            }
        });
        return picture;
    }

    Surface Painted(SurfaceAttribute attribute, std::string_view picture) const {
        Surface surface = this->Make(attribute);
        Paint(surface, picture);
        return surface;
    }

    /// A copy that the surfaces are not told of.
    DisplayStatus BareCopy(const Surface& source, const Surface& destination, std::optional<DisplayRect> from = {},
                           std::optional<DisplayRect> to = {}, const CopyOptions& options = {}) const {
        return this->display_->GetObjectImplementation()->Copy(*source, *destination, PointerOrNull(from),
                                                               PointerOrNull(to), options);
    }

    /// A copy inside holds for the GPU, as the library makes it.
    DisplayStatus HeldCopy(const Surface& source, const Surface& destination, std::optional<DisplayRect> from = {},
                           std::optional<DisplayRect> to = {}, const CopyOptions& options = {}) const {
        DisplayStatus status = DisplayStatus::Failed;
        Holding(source, LockKind::Gpu, LockLevel::Read, [&] {
            Holding(destination, LockKind::Gpu, to ? LockLevel::ReadWrite : LockLevel::Write,
                    [&] { status = BareCopy(source, destination, from, to, options); });
        });
        return status;
    }

    /// A held copy that must succeed.
    void Copy(const Surface& source, const Surface& destination, std::optional<DisplayRect> from = {},
              std::optional<DisplayRect> to = {}) const {
        EXPECT_EQ(HeldCopy(source, destination, from, to), DisplayStatus::Ok);
    }

    DisplayStatus HeldClear(const Surface& surface, std::uint64_t color, std::optional<DisplayRect> rect = {}) const {
        DisplayStatus status = DisplayStatus::Failed;
        Holding(surface, LockKind::Gpu, LockLevel::ReadWrite, [&] {
            status = this->display_->GetObjectImplementation()->Clear(*surface, color, PointerOrNull(rect), false);
        });
        return status;
    }

    /// Holds sub-surfaces of video-memory surfaces by themselves: a byte written at a sub-surface's first pixel must
    /// land at its place in the root, and leave the root's first pixel as it was. A grey pixel takes one byte of its
    /// texel, whatever the width of the texel; a wider grey or a YUV pixel that shares a texel takes its share of it.
    void ExpectHeldSubSurfacesStartAtTheirPixel() const {
        constexpr std::int64_t kX = 8;
        constexpr std::int64_t kY = 2;
        const struct {
            SurfaceAttribute pixels;
            std::int64_t dataType, bytesPerPixel;
        } kinds[] = {
            {kBgr32, 8, 4},
            {kMono8, 8, 1},
            {V_PLANAR | V_MONO16, 16, 2},
            {V_PACKED | V_YUV16_UYVY, 8, 2},
        };
        for (const auto& [pixels, dataType, bytesPerPixel] : kinds) {
            SCOPED_TRACE(testing::Message() << std::hex << pixels);
            const Surface surface = this->Make(kInVideoMemory | pixels, 16, 3, dataType);
            const Surface part = surface->CreateSubSurface(kX, kY, 4, 1);
            ASSERT_TRUE(part->Valid());
            const std::int64_t byteOfPart = kX * bytesPerPixel;
            Holding(surface, LockKind::Host, LockLevel::Write, [&] {
                At<std::uint8_t>(surface, 0, 0) = 'a';
                At<std::uint8_t>(surface, byteOfPart, kY) = 'b';
            });
            Holding(part, LockKind::Host, LockLevel::ReadWrite, [&] {
                EXPECT_EQ(At<std::uint8_t>(part, 0, 0), 'b');
                At<std::uint8_t>(part, 0, 0) = 'Z';
            });
            Holding(surface, LockKind::Host, LockLevel::Read, [&] {
                EXPECT_EQ(At<std::uint8_t>(surface, 0, 0), 'a');
                EXPECT_EQ(At<std::uint8_t>(surface, byteOfPart, kY), 'Z');
            });
        }
    }

    /// A grey sub-surface moved to a pixel inside a texel starts at that pixel's byte, as one made there does.
    void ExpectMovedGreySubSurfacesStartAtTheirPixel() const {
        constexpr std::int64_t kX = 5;
        constexpr std::int64_t kY = 2;
        const Surface surface = this->Make(kInVideoMemory | kMono8, 16, 3);
        const Surface made = surface->CreateSubSurface(kX, kY, 4, 1);
        const Surface moved = surface->CreateSubSurface(0, 0, 4, 1);
        ASSERT_EQ(moved->ChildMove(kX, kY, 4, 1), DisplayStatus::Ok);
        Holding(surface, LockKind::Host, LockLevel::Write, [&] {
            At<std::uint8_t>(surface, kX - 1, kY) = 'a';
            At<std::uint8_t>(surface, kX, kY) = 'b';
        });
        for (const Surface* part : {&made, &moved}) {
            Holding(*part, LockKind::Host, LockLevel::Read,
                    [&] { EXPECT_EQ(At<std::uint8_t>(*part, 0, 0), 'b') << (part == &made ? "made" : "moved"); });
        }
    }

    /// Opaque texels are compared without their alpha byte, for formats that do not keep it.
    std::uint32_t comparedBits_ = 0xFFFFFF;
    VyxBuffer owner_ = Fixture::AllocBuffer();
    const HostId buffer_ = owner_.Get();
};

} // namespace test
