#include "tests/display/direct3d/d3d9fixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using enum LockKind;
using enum LockLevel;

constexpr SurfaceAttribute kVideo = kInVideoMemory | kBgr32;
constexpr SurfaceAttribute kSystem = kInSystemMemory | kBgr32;

class D3D9Surface : public OpenD3D9Test {
protected:
    static UINT MainWidth(const Surface& surface) {
        D3DSURFACE_DESC description{};
        Inside(surface).GetD3DSurface()->GetDesc(&description);
        return description.Width;
    }
};

TEST_F(D3D9Surface, EachPlacementHasItsResources) {
    const struct {
        SurfaceAttribute attribute;
        SurfaceAttribute format;
        D3DPOOL pool;
        bool hasTexture;
        bool hasRenderTarget;
    } cases[] = {
        {kSystem, kSystem | V_HOST_MEMORY | V_PAGED, D3DPOOL_SYSTEMMEM, true, false},
        {kVideo, kVideo, D3DPOOL_DEFAULT, true, false},
        {kVideo | V_NON_PAGED, kVideo | V_NON_PAGED, D3DPOOL_DEFAULT, true, true},
        {kVideo | V_OFFSCREEN_PLAIN, kVideo, D3DPOOL_DEFAULT, false, false},
        {kVideo | V_BOARD_VIDEO_MEMORY, kVideo, D3DPOOL_DEFAULT, true, false},
        {kInVideoMemory | kMono8, kInVideoMemory | kMono8, D3DPOOL_DEFAULT, true, false},
        {kInVideoMemory | V_PACKED | V_YUV16_UYVY, kInVideoMemory | V_PACKED | V_YUV16, D3DPOOL_DEFAULT, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.attribute);
        const Surface surface = Make(row.attribute);
        ASSERT_EQ(surface->GetStatus(), Ok);
        EXPECT_EQ(surface->GetFormat(), row.format);
        EXPECT_EQ(Inside(surface).GetDescription().Pool, row.pool);
        EXPECT_EQ(Inside(surface).GetD3DTexture() != nullptr, row.hasTexture);
        EXPECT_EQ(Inside(surface).GetRTSurface() != nullptr, row.hasRenderTarget);
        EXPECT_TRUE(surface->IsHostAccessible());
        EXPECT_EQ(surface->GetSizeBit(), 32);
        EXPECT_GE(surface->GetPitch(), 16);
        EXPECT_EQ(surface->Update(), Ok);
    }
    EXPECT_TRUE(Inside(Make(kInVideoMemory | kMono8)).IsPackedMono());
    EXPECT_EQ(Make(kInSystemMemory | V_NON_PAGED | kBgr32)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(V_DIRECTX | kBgr32)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(kVideo | V_UNDERLAY)->GetStatus(), ConflictingAttributes);
}

TEST_F(D3D9Surface, WritesCopiesAndReadsBack) {
    const Surface source = Painted(kVideo, kLetters);
    for (const SurfaceAttribute to : {kVideo, kSystem}) {
        const Surface destination = Painted(to, kDots);
        EXPECT_EQ(HeldCopy(source, destination), Ok);
        EXPECT_EQ(Picture(destination), kLetters);
    }
    const Surface fromHost = Painted(kVideo, kDots);
    EXPECT_EQ(HeldCopy(Painted(kSystem, kLetters), fromHost), Ok);
    EXPECT_EQ(Picture(fromHost), kLetters);

    const Surface part = Painted(kVideo, kDots);
    EXPECT_EQ(HeldCopy(source, part, DisplayRect{0, 1, 2, 3}, DisplayRect{2, 0, 4, 2}), Ok);
    EXPECT_EQ(
        HeldCopy(source->CreateSubSurface(1, 0, 3, 1), part->CreateSubSurface(0, 1, 3, 2), {}, DisplayRect{0, 1, 3, 2}),
        Ok);
    EXPECT_EQ(Picture(part), "..ef/..ij/bcd.");
}

TEST_F(D3D9Surface, StretchesBetweenSurfacesInVideoMemory) {
    // The device can pick the nearest texel, which the object then asks for.
    ASSERT_EQ(Object().GetStretchRectFilter(), D3DTEXF_POINT);
    const Surface narrow = Make(kVideo, 2, 1);
    Paint(narrow, "ab");
    const Surface wide = Make(kVideo, 4, 1);
    Paint(wide, "....");
    EXPECT_EQ(HeldCopy(narrow, wide, DisplayRect{0, 0, 2, 1}, DisplayRect{0, 0, 4, 1}), Ok);
    EXPECT_EQ(Picture(wide), "aabb");
}

TEST_F(D3D9Surface, ACopyThatTheDeviceCannotMakeSaysSo) {
    const Surface video = Painted(kVideo, kLetters);
    const Surface system = Painted(kSystem, kDots);
    EXPECT_EQ(HeldCopy(Painted(kSystem, kLetters), system), NotAvailable);
    EXPECT_EQ(HeldCopy(video, system, DisplayRect{0, 0, 2, 2}, DisplayRect{0, 0, 2, 2}), NotAvailable);
    EXPECT_EQ(HeldCopy(system, video, DisplayRect{0, 0, 2, 2}, DisplayRect{0, 0, 4, 3}), NotAvailable);
    // A sub-surface in the corner reads back only with the whole of its tree.
    EXPECT_EQ(HeldCopy(video->CreateSubSurface(0, 0, 2, 2), Make(kSystem, 2, 2)), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kVideo, 2, 2), system->CreateSubSurface(0, 0, 2, 2)), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kInVideoMemory | kMono8), video), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kInVideoMemory | V_NON_PAGED | kRgb16), video), UnsuitableSurface);
    // The composition draws only into video memory.
    EXPECT_EQ(HeldCopy(video, system, {}, {}, {.keyed = true}), InvalidArgument);
    EXPECT_EQ(Picture(system), kDots);
}

TEST_F(D3D9Surface, WritingASubSurfaceKeepsThePixelsAroundIt) {
    const Surface surface = Painted(kVideo, kDots);
    // Now only the GPU's copy is current.
    ASSERT_EQ(HeldCopy(Painted(kSystem, kLetters), surface), Ok);
    Paint(surface->CreateSubSurface(1, 1, 2, 1), "XY");
    EXPECT_EQ(Picture(surface), "abcd/eXYh/ijkl");
}

TEST_F(D3D9Surface, ClearsAColourIntoTheSurfacesFormat) {
    const Surface surface = Make(kVideo);
    EXPECT_EQ(HeldClear(surface, kHostRed), Ok);
    Holding(surface, Host, Read, [&] { EXPECT_EQ(At(surface, 3, 2), 0xFFFF0000u); });

    const Surface rgb16 = Make(kInVideoMemory | V_NON_PAGED | kRgb16);
    ASSERT_TRUE(rgb16->Valid());
    EXPECT_EQ(HeldClear(rgb16, 0x80), Ok);
    Holding(rgb16, Host, Read, [&] { EXPECT_EQ(At<std::uint16_t>(rgb16, 1, 1), 0x8410u); });

    EXPECT_EQ(Object().Clear(*Make(kInVideoMemory | kMono8), 0, nullptr, false), NotAvailable);
    const TraceRecorder trace;
    EXPECT_EQ(Object().Clear(*Make(kSystem), 0, nullptr, false), NotAvailable);
    EXPECT_TRUE(trace.Saw(L"Clearing surface in D3DPOOL_SYSTEMMEM is not implemented yet."));
}

TEST_F(D3D9Surface, ClearsOnlyInsideTheSurface) {
    const Surface surface = Painted(kVideo, kLetters);
    EXPECT_EQ(HeldClear(surface, 'x', DisplayRect{3, 2, 4, 3}), Ok);
    for (const DisplayRect outside :
         {DisplayRect{3, 2, 5, 3}, DisplayRect{-1, 0, 1, 1}, DisplayRect{0, -1, 1, 1}, DisplayRect{4, 0, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << outside.left << "," << outside.top);
        EXPECT_EQ(HeldClear(surface, 'y', outside), BadParameter2);
    }
    // A sub-surface is cleared where it lies, whole or in part.
    const Surface part = surface->CreateSubSurface(1, 1, 2, 2);
    EXPECT_EQ(HeldClear(part, 'z'), Ok);
    EXPECT_EQ(HeldClear(part, 'y', DisplayRect{1, 1, 2, 2}), Ok);
    EXPECT_EQ(HeldClear(part, 'y', DisplayRect{-1, 0, 1, 1}), BadParameter2);
    EXPECT_EQ(Picture(surface), "abcd/ezzh/izyx");
}

TEST_F(D3D9Surface, OnlyTheRootReleasesAndRestoresTheResources) {
    const Surface surface = Painted(kVideo, kLetters);
    Surface part = surface->CreateSubSurface(1, 1, 2, 1);
    // A refused move leaves the sub-surface as it was.
    EXPECT_EQ(part->ChildMove(3, 0, 2, 1), BadParameter3);
    EXPECT_EQ(part->GetSizeX(), 2);

    EXPECT_EQ(part->ReleaseVideoMemResources(), Ok);
    EXPECT_NE(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_EQ(surface->ReleaseVideoMemResources(), Ok);
    EXPECT_EQ(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_TRUE(surface->IsLost());
    EXPECT_TRUE(part->IsLost());
    EXPECT_EQ(part->Restore(), Ok);
    EXPECT_FALSE(surface->IsLost());
    EXPECT_EQ(MainWidth(surface), 4u);

    part.reset();
    EXPECT_NE(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_EQ(Picture(surface), kLetters);
    EXPECT_EQ(HeldClear(surface, 'x', DisplayRect{0, 0, 1, 1}), Ok);
    EXPECT_EQ(Picture(surface), "xbcd/efgh/ijkl");
}

/// On the maker's own adapter, where a packed YUV surface may take the adapter's native format.
class D3D9BoardSurface : public D3D9Test {
protected:
    D3D9BoardSurface() { sim::SetAdapterList({.count = 1, .firstOnBoard = 0}); }
};

TEST_F(D3D9BoardSurface, TheAdapterTheSettingAndTheAttributeChooseTheNativeFormat) {
    constexpr SurfaceAttribute kUyvy = kInVideoMemory | V_OFFSCREEN_PLAIN | V_PACKED | V_YUV16_UYVY;
    const struct {
        std::int32_t setting;
        SurfaceAttribute extra;
        D3DFORMAT format;
        bool packedYuv;
    } cases[] = {
        {1, 0, static_cast<D3DFORMAT>(MAKEFOURCC('U', 'Y', 'V', 'Y')), false},
        {1, V_NO_NATIVE_FORMAT, D3DFMT_A8R8G8B8, true},
        {0, 0, D3DFMT_A8R8G8B8, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << row.setting << ", extra " << std::hex << row.extra);
        Configure(L"DirureRAUseRealDXFormatWithoutGPU", row.setting, L"Display");
        ASSERT_EQ(TryOpen(), Ok);
        const Surface surface = Make(kUyvy | row.extra);
        ASSERT_EQ(surface->GetStatus(), Ok);
        EXPECT_EQ(Inside(surface).GetDescription().Format, row.format);
        EXPECT_EQ(Inside(surface).IsPackedYUV(), row.packedYuv);
    }
}

} // namespace
} // namespace test
