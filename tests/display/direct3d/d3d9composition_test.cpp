// The keyed composition of one Direct3D 9 surface over another.

#include "display/vyxdx/d3d9/vd3d9composition.h"
#include "tests/display/direct3d/d3d9fixture.h"
#include "tests/display/direct3d/dxgifixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using testing::ElementsAre;
using testing::ElementsAreArray;

// No source below contains this colour, so a texel that still has it was not drawn over.
constexpr std::uint32_t kBackground = 0xFFABCDEF;

class D3D9Composition : public OpenD3D9Test {
protected:
    // The base opens the display first, because the composition is made from its open object.
    void SetUp() override {
        OpenD3D9Test::SetUp();
        composition_ = std::make_unique<VD3D9Composition>(Object());
    }
    // Lets the composition go while the device it was made for is still open.
    void TearDown() override { composition_.reset(); }

    /// Inside holds for the GPU, as a copy makes it.
    DisplayStatus Compose(VDirectXSurface& source, const Surface& destination,
                          std::uint64_t keyColor = VD3D9Composition::KeyColorOf(nullptr)) const {
        // Stays Failed if the source cannot be locked or if Holding never gets to run its body.
        DisplayStatus status = Failed;
        // The source is locked by hand because it comes as a plain reference, which also allows a
        // sub-surface on the stack. The lock needs its matching EndAccess on the same buffer
        // below.
        if (source.GetSurfaceImplementation()->WaitLock(buffer_, LockKind::Gpu, LockLevel::Read) != Ok)
            return status;
        // The destination is held for reading too, since keyed texels must keep what it already
        // contains.
        Holding(destination, LockKind::Gpu, LockLevel::ReadWrite, [&] {
            auto& inside = static_cast<VD3D9Surface&>(*source.GetSurfaceImplementation());
            status = composition_->Compose(source, inside, Inside(destination), keyColor);
        });
        EXPECT_EQ(source.GetSurfaceImplementation()->EndAccess(buffer_), Ok);
        return status;
    }

    /// A surface of 4 by 1 texels.
    Surface WithTexels(SurfaceAttribute attribute, std::array<std::uint32_t, 4> texels) const {
        Surface surface = Make(attribute, 4, 1);
        Holding(surface, LockKind::Host, LockLevel::Write, [&] {
            for (std::int64_t x = 0; x < 4; ++x)
                At(surface, x, 0) = texels[x];
        });
        return surface;
    }

    std::vector<std::uint32_t> Texels(const Surface& surface) const {
        std::vector<std::uint32_t> texels;
        Holding(surface, LockKind::Host, LockLevel::Read, [&] {
            for (std::int64_t x = 0; x < surface->GetSizeX(); ++x)
                texels.push_back(At(surface, x, 0));
        });
        return texels;
    }

    std::unique_ptr<VD3D9Composition> composition_;
};

constexpr SurfaceAttribute kTexture = kInVideoMemory | kBgr32;

TEST_F(D3D9Composition, LeavesTheDestinationWhereTheSourceHasTheKeyColour) {
    // By default the key is red 16, black elsewhere.
    const Surface source = WithTexels(kTexture, {0xFF100000, 0xFF110000, 0xFF100001, 0xFF100000});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    ASSERT_EQ(Compose(*source, destination), Ok);
    EXPECT_TRUE(composition_->IsReady());
    // The key must match exactly: red 17 in the second texel and blue 1 in the third each miss it
    // by one step and are drawn. The first and last match and keep the background.
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF110000, 0xFF100001, kBackground));

    // The effect stays, and serves the next composition as well without being made again.
    const Surface other = WithTexels(kTexture, {0xFF200000, 0xFF100000, 0xFF100000, 0xFF100000});
    // Any attempt to build the effect again would now fail. As the fault is expected to stay
    // unused, it has to be disarmed by hand.
    ComFault<&IDirect3DDevice9::CreateVertexBuffer>::Arm(Object().GetDevice(), E_OUTOFMEMORY);
    const DisplayStatus again = Compose(*other, destination);
    ComFault<&IDirect3DDevice9::CreateVertexBuffer>::Disarm();
    ASSERT_EQ(again, Ok);
    // Only the first texel of the second source differs from the key, so the other three still
    // show the result of the first composition.
    EXPECT_THAT(Texels(destination), ElementsAre(0xFF200000, 0xFF110000, 0xFF100001, kBackground));
}

TEST_F(D3D9Composition, AKeyedCopyOfTheObjectComposes) {
    const Surface source = WithTexels(kTexture, {0xFF100000, 0xFF110000, 0xFFFF0000, 0xFF100000});
    // The destination is read as well as written.
    const DisplayRect whole = {0, 0, 4, 1};
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    ASSERT_EQ(HeldCopy(source, destination, {}, whole, {.keyed = true}), Ok);
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF110000, 0xFFFF0000, kBackground));

    // Surfaces of different sizes must both lie in video memory, keyed or not.
    const Surface system = WithTexels(kInSystemMemory | kBgr32, {0xFF200000, 0xFF200000, 0xFF200000, 0xFF200000});
    // Two texels would be stretched over four from system memory. The refusal leaves the earlier
    // result in place.
    EXPECT_EQ(HeldCopy(system, destination, DisplayRect{0, 0, 2, 1}, whole, {.keyed = true}), NotAvailable);
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF110000, 0xFFFF0000, kBackground));
}

TEST_F(D3D9Composition, AFailedDrawingStepIsToldAndDrawsNothing) {
    // No texel has the key colour, so a drawing that went through would change all four.
    const Surface source = WithTexels(kTexture, {0xFF200000, 0xFF200000, 0xFF200000, 0xFF200000});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    const DisplayRect whole = {0, 0, 4, 1};
    // The scene still ends, and its success does not hide the failure before it.
    ComFault<&IDirect3DDevice9::DrawPrimitive>::Arm(Object().GetDevice(), D3DERR_INVALIDCALL);
    EXPECT_EQ(HeldCopy(source, destination, {}, whole, {.keyed = true}), InvalidArgument);
    // The fault above is used up by its one call, so this copy fails at BeginScene alone and its
    // E_FAIL comes back as Failed.
    ComFault<&IDirect3DDevice9::BeginScene>::Arm(Object().GetDevice(), E_FAIL);
    EXPECT_EQ(HeldCopy(source, destination, {}, whole, {.keyed = true}), Failed);
    EXPECT_THAT(Texels(destination), ElementsAreArray(std::vector(4, kBackground)));
}

TEST_F(D3D9Composition, AnEffectThatCannotBeMadeIsTriedAgain) {
    const Surface source = WithTexels(kTexture, {0xFF100000, 0xFF110000, 0xFF100000, 0xFF100000});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    // The fault strikes a single call, so the second Compose finds buffer creation working again.
    ComFault<&IDirect3DDevice9::CreateVertexBuffer>::Arm(Object().GetDevice(), E_OUTOFMEMORY);
    // The caller is told that the effect is not set up, and not that memory ran out.
    EXPECT_EQ(Compose(*source, destination), NotSetUp);
    EXPECT_FALSE(composition_->IsReady());
    EXPECT_EQ(Compose(*source, destination), Ok);
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF110000, kBackground, kBackground));
}

TEST_F(D3D9Composition, AGreyKeyIsGreyInEveryComponent) {
    const Surface source = WithTexels(kTexture, {0xFF808080, 0xFF800000, 0xFF000080, 0xFF808080});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    // The single value 0x80 stands for 0x808080. Texels that have 0x80 only in red or only in blue
    // do not match and are drawn.
    ASSERT_EQ(Compose(*source, destination, 0x80), Ok);
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF800000, 0xFF000080, kBackground));
}

TEST_F(D3D9Composition, ASubSurfaceKeysLikeItsRoot) {
    const Surface source = WithTexels(kTexture, {0xFF100000, 0xFF110000, 0xFF100000, 0xFF110000});
    // The child covers texels 2 and 3, yet the second destination texel also receives 0xFF110000:
    // the whole texture of the root is composed, not just the child's part.
    VDirectXSurface child(*source, {2, 0, 2, 1});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    ASSERT_EQ(Compose(child, destination), Ok);
    EXPECT_THAT(Texels(destination), ElementsAre(kBackground, 0xFF110000, kBackground, 0xFF110000));
}

TEST_F(D3D9Composition, ASourceWithoutATextureDrawsNothing) {
    const Surface drawn = WithTexels(kTexture, {0xFF200000, 0xFF200000, 0xFF200000, 0xFF200000});
    const Surface destination = WithTexels(kTexture, {kBackground, kBackground, kBackground, kBackground});
    // A first success makes the effect ready, so the refusal below can only come from the missing
    // texture.
    ASSERT_EQ(Compose(*drawn, destination), Ok);

    // A loss has taken the source's texture, but not the destination's render target.
    const Surface lost = WithTexels(kTexture, {0xFF300000, 0xFF300000, 0xFF300000, 0xFF300000});
    ASSERT_EQ(Inside(lost).ReleaseVideoMemResources(), Ok);
    ASSERT_EQ(Inside(lost).GetD3DTexture(), nullptr);
    // Called without the helper and so without locks. Key 0 is black, which the source does not
    // contain, so the key is not what keeps the destination unchanged.
    EXPECT_EQ(composition_->Compose(*lost, Inside(lost), Inside(destination), 0), InvalidArgument);
    EXPECT_THAT(Texels(destination), ElementsAreArray(std::vector(4, 0xFF200000)));
}

} // namespace
} // namespace test
