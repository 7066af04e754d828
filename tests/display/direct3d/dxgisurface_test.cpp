/*
 * Checks surfaces on the Direct3D 10 and 11 levels by writing letter pictures through host holds,
 * moving them with GPU holds or device copies, and reading them back. A video-memory surface keeps
 * a staging copy for the host beside the copy that the GPU uses, and a hold brings its side up to
 * date when the other side has changed. Much of the code spoils one of the two on purpose, so that
 * the picture read back tells which copy was used. Copies made outside holds leave the surface
 * unaware of the change, while held copies tell it. Other tests arm a COM method to fail, or
 * release the device, and then check the status and what survived.
 */
#include "tests/display/direct3d/dxgifixture.h"
#include "tests/display/direct3d/surfacepictures.h"

#include <thread>

namespace test {
namespace {

using enum DisplayStatus;
using enum LockKind;
using enum LockLevel;

constexpr SurfaceAttribute kVideo = kInVideoMemory | kBgr32;
constexpr SurfaceAttribute kSystem = kInSystemMemory | kBgr32;

class DxgiSurface : public SurfacePictures<OpenDxgiTest> {
protected:
    // These tests compare the alpha byte too: 'a' must read back as 0x61616161, where the base's
    // default mask would accept 0x00616161.
    DxgiSurface() { comparedBits_ = ~std::uint32_t{0}; }

    static VDirectXSurfaceImplementation& Inside(const Surface& surface) {
        return *surface->GetSurfaceImplementation();
    }

    /// The usage and the bindings of the main texture.
    static std::pair<UINT, UINT> Placement(const Surface& surface) {
        // Generic because the two levels describe their textures with different types; only the
        // two fields read here need to agree.
        const auto of = [](const auto& inside) {
            return std::pair<UINT, UINT>(inside.GetTextureDesc().Usage, inside.GetTextureDesc().BindFlags);
        };
        return IsLevel11() ? of(static_cast<VD3D11Surface&>(Inside(surface)))
                           : of(static_cast<VD3D10Surface&>(Inside(surface)));
    }

    // Makes a coming map call answer `result`. Mapping is a method of the texture on level 10 but
    // of the immediate context on level 11, so `sample` matters only on level 10. The fault is
    // used up by the failing call, so tests arm it again for each failure.
    void FailMap(const Surface& sample, HRESULT result) const {
        if (!IsLevel11())
            return ComFault<&ID3D10Texture2D::Map>::Arm(static_cast<VD3D10Surface&>(Inside(sample)).GetD3DTexture(),
                                                        result);
        ComPtr<ID3D11DeviceContext> context;
        // The call adds a reference to the context, which the ComPtr gives back on return.
        Object11().GetDevice()->GetImmediateContext(context.GetAddressOf());
        ComFault<&ID3D11DeviceContext::Map>::Arm(context.Get(), result);
    }
};
INSTANTIATE_FOR_DXGI_LEVELS(DxgiSurface);

TEST_P(DxgiSurface, EveryFormatTravelsThroughVideoMemory) {
    // `texelBits` is the size of the stored texel, not of a pixel: one-bit and 8-bit grey pixels
    // share 32-bit texels.
    const struct {
        SurfaceAttribute pixels;
        std::int64_t texelBits;
    } cases[] = {{kBgr32, 32},
                 {kBgr32 | V_ATTRIBUTE_BIT_57, 32},
                 {V_PACKED | V_BGR30, 32},
                 {V_PLANAR | V_MONO1 | V_ATTRIBUTE_BIT_57, 32},
                 {kMono8, 32},
                 {V_PLANAR | V_MONO16, 64},
                 {V_PLANAR | V_MONO32, 128},
                 {V_PACKED | V_YUV16, 32}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.pixels);
        const Surface surface = Make(kInVideoMemory | V_NON_PAGED | row.pixels);
        ASSERT_TRUE(surface->Valid());
        // The surface reports its format without V_ATTRIBUTE_BIT_57, even when it was asked for
        // with it.
        EXPECT_EQ(surface->GetFormat(), kInVideoMemory | V_NON_PAGED | (row.pixels & ~V_ATTRIBUTE_BIT_57));
        EXPECT_EQ(surface->GetSizeBit(), row.texelBits);
        // Rows are four texels wide, so 128-bit texels need at least 64 bytes. The pictures below
        // write four 32-bit words to a row whatever the format, which is 16 of those 64 bytes.
        EXPECT_GE(surface->GetPitch(), 4 * row.texelBits / 8);

        Paint(surface, kLetters);
        // The empty hold is enough to send the letters to video memory.
        Holding(surface, Gpu, Read, [] {});
        // The staging copy is spoilt, and then declared stale, so the picture can only come from the GPU's.
        Paint(surface, kDots);
        Holding(surface, Gpu, Write, [] {});
        EXPECT_EQ(Picture(surface), kLetters);
    }
}

TEST_P(DxgiSurface, TheAttributeDecidesThePlacement) {
    const std::pair<UINT, UINT> staging = {3, 0};
    // The levels differ only in the bindings: 0xA8 is 0x28 with 0x80 added.
    const std::pair<UINT, UINT> video = {0, IsLevel11() ? 0xA8 : 0x28};
    EXPECT_EQ(Placement(Make(kVideo)), video);
    EXPECT_EQ(Placement(Make(kSystem)), staging);
    EXPECT_EQ(Placement(Make(V_DIRECTX | V_PLANAR)), video);
    EXPECT_EQ(Placement(Make(V_DIRECTX | V_PLANAR | V_HOST_MEMORY)), staging);
    EXPECT_EQ(Make(kSystem | V_ATTRIBUTE_BIT_36)->GetSizeX(), 4) << "Only video memory has buffer surfaces.";

    // The surfaces above were temporaries and are gone by now, so this count includes none of
    // their textures.
    const ULONG references = CountReferences(Device());
    EXPECT_EQ(Make(kSystem | V_NON_PAGED)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(V_DIRECTX)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(kVideo | V_UNDERLAY)->GetStatus(), ConflictingAttributes);
    EXPECT_EQ(Make(V_DIRECTX | V_PLANAR, 4, 3, 12)->GetStatus(), InvalidArgument);

    if (IsLevel11())
        ComFault<&ID3D11Device::CreateTexture2D>::Arm(Object11().GetDevice(), E_OUTOFMEMORY, 1);
    else
        ComFault<&ID3D10Device::CreateTexture2D>::Arm(Object10().GetDevice(), E_OUTOFMEMORY, 1);
    const Surface withoutStaging = Make(kVideo);
    EXPECT_FALSE(withoutStaging->Valid());
    EXPECT_EQ(withoutStaging->GetStatus(), OutOfMemory);
    // `withoutStaging` is still alive here, so a failed creation must already have let go of
    // whatever it had made.
    EXPECT_EQ(CountReferences(Device()), references) << "Each live texture holds the device.";
}

TEST_P(DxgiSurface, OnlyLevel11HasBufferSurfaces) {
    const Surface surface = Make(kVideo | V_ATTRIBUTE_BIT_36, 100);
    ASSERT_EQ(surface->GetStatus(), IsLevel11() ? Ok : UnsupportedAttribute);
    if (!IsLevel11())
        return;
    EXPECT_EQ(surface->GetFormat(), 0x440000004);
    // 1600 bytes for 100 elements is 16 bytes each. The row therefore holds 400 32-bit words, and
    // word 399, at byte 1596, is the last one.
    EXPECT_EQ(surface->GetPitch(), 1600);

    Holding(surface, Host, Write, [&] { At(surface, 399, 0) = 0x12345678; });
    Holding(surface, Gpu, Read, [] {});
    // Zero spoils the host's side after the value went to the GPU; the empty GPU write below then
    // makes the next host read fetch the value back.
    Holding(surface, Host, Write, [&] { At(surface, 399, 0) = 0; });
    Holding(surface, Gpu, Write, [] {});
    Holding(surface, Host, Read, [&] { EXPECT_EQ(At(surface, 399, 0), 0x12345678u); });
    EXPECT_EQ(BareCopy(surface, surface), InvalidArgument);
}

TEST_P(DxgiSurface, TheHostBufferKnowsTheAddressDuringAHold) {
    const Surface surface = Make(kVideo);
    EXPECT_EQ(surface->GetSurfaceAddress(), 0u);
    // Recording starts after the surface is made, so the log shows what the hold itself reports:
    // the address when it begins and zero when it ends.
    sim::RecordHostControls(true);
    std::int64_t address = 0;
    Holding(surface, Host, ReadWrite, [&] { address = surface->GetSurfaceAddress(); });

    EXPECT_NE(address, 0);
    EXPECT_EQ(surface->GetSurfaceAddress(), 0u);
    const auto value = [](std::int64_t expected) { return testing::Field(&sim::HostControl::value, expected); };
    EXPECT_THAT(sim::HostControlLog(V_SURFACE_ADDRESS), testing::ElementsAre(value(address), value(0)));
    EXPECT_THAT(sim::HostControlLog(V_SURFACE_PHYSICAL_ADDRESS), testing::ElementsAre(value(0)));
}

TEST_P(DxgiSurface, ACurrentCopyIsNotFetchedAgain) {
    const Surface surface = Make(kVideo);
    const Surface result = Make(kSystem);
    Copy(Painted(kSystem, kLetters), surface);
    // This read fetches the letters, after which both sides count as current.
    EXPECT_EQ(Picture(surface), kLetters);

    // The two copies now differ, and neither side's read makes them equal.
    ASSERT_EQ(BareCopy(Painted(kSystem, kDots), surface), Ok);
    EXPECT_EQ(Picture(surface), kLetters);
    // Were the staging copy sent up again here, its letters would replace the dots before the copy
    // and `result` would show them.
    Copy(surface, result);
    EXPECT_EQ(Picture(result), kDots);
}

TEST_P(DxgiSurface, CopiesExactlyTheRectangle) {
    const Surface source = Painted(kVideo, kLetters);
    const Surface destination = Painted(kVideo | V_ATTRIBUTE_BIT_57, kDots);
    // Right and bottom edges are exclusive: columns 0 and 1 of rows 1 and 2 give "ef/ij". Naming a
    // destination rectangle makes the hold ReadWrite, so the painted dots reach video memory first
    // and survive around it.
    Copy(source, destination, DisplayRect{0, 1, 2, 3}, DisplayRect{2, 0, 4, 2});
    EXPECT_EQ(Picture(destination), "..ef/..ij/....");

    // Rectangles count from the sub-surface's own corner: row 1 of a part that begins at row 1 is
    // row 2 of the root.
    Copy(source->CreateSubSurface(1, 0, 3, 1), destination->CreateSubSurface(0, 1, 3, 2), {}, DisplayRect{0, 1, 3, 2});
    EXPECT_EQ(Picture(destination), "..ef/..ij/bcd.");

    const Surface small = Make(kSystem, 1, 2);
    Copy(source, small, DisplayRect{3, 1, 4, 3});
    EXPECT_EQ(Picture(small), "h/l");
}

TEST_P(DxgiSurface, ACopyThatTheDeviceCannotMakeSaysSo) {
    const Surface source = Painted(kSystem, kLetters);
    const Surface destination = Painted(kSystem, kDots);
    const DisplayRect corner = {0, 0, 2, 2};
    // A 2 by 2 corner onto the full 4 by 3 surface would need stretching.
    EXPECT_EQ(BareCopy(source, destination, corner), NotAvailable);
    // Moved by 3, the corner covers columns 3 to 5 of a source that is 4 wide; the next cases
    // leave the destination at its top and at its right.
    EXPECT_EQ(BareCopy(source, destination, corner.MovedBy(3, 0), corner), NotAvailable);
    EXPECT_EQ(BareCopy(source, destination, corner, corner.MovedBy(0, -1)), NotAvailable);
    EXPECT_EQ(BareCopy(source, destination->CreateSubSurface(3, 0, 2, 2), corner), NotAvailable);
    // The two rectangles do not overlap, yet a copy within one surface is refused all the same.
    EXPECT_EQ(BareCopy(destination, destination, corner, corner.MovedBy(2, 0)), NotAvailable);
    EXPECT_EQ(BareCopy(source, destination, {}, {}, {.keyed = true}), NotAvailable);
    EXPECT_EQ(BareCopy(source, destination, {}, {}, {.filter = CopyOptions::kLinearFilter}), NotAvailable);
    // An equal texel size is not enough: these formats have 32-bit texels like kBgr32 and are
    // still refused in both directions.
    for (const SurfaceAttribute pixels : {kMono8, V_PACKED | V_YUV16, V_PACKED | V_BGR30}) {
        EXPECT_EQ(BareCopy(Make(kInSystemMemory | pixels), destination), NotAvailable);
        EXPECT_EQ(BareCopy(source, Make(kInSystemMemory | pixels)), NotAvailable);
    }
    // The same copy is refused while the host holds the destination.
    Holding(destination, Host, Read, [&] { EXPECT_EQ(BareCopy(source, destination), NotAvailable); });

    VDirectXObject otherDisplay(0, nullptr, L"Other", nullptr, true);
    const auto foreign = std::make_unique<VDirectXSurface>(&otherDisplay, 4, 3, 8, kSystem);
    ASSERT_TRUE(foreign->Valid());
    EXPECT_EQ(BareCopy(foreign, destination), InvalidArgument);
    EXPECT_EQ(BareCopy(Make(V_DIRECTX), destination), InvalidArgument);
    EXPECT_EQ(Picture(destination), kDots);
}

TEST_P(DxgiSurface, WritingASubSurfaceKeepsThePixelsAroundIt) {
    const Surface surface = Painted(kVideo, kDots);
    Copy(Painted(kSystem, kLetters), surface);
    // The staging copy still has the dots at this point. A write to a part must fetch the letters
    // first, although a write to the whole surface need not, or dots would surround "XY".
    Paint(surface->CreateSubSurface(1, 1, 2, 1), "XY");
    // The mirror case: "XY" is so far only on the host's side and must go up before the GPU writes
    // its single pixel.
    Copy(Painted(kSystem, kDots), surface->CreateSubSurface(3, 2, 1, 1), DisplayRect{0, 0, 1, 1});
    EXPECT_EQ(Picture(surface), "abcd/eXYh/ijk.");
}

TEST_P(DxgiSurface, SubSurfacesMoveInTexelsAndGoWithTheirRoot) {
    const Surface bits = Make(kInVideoMemory | V_PLANAR | V_MONO1);
    const Surface part = bits->CreateSubSurface(0, 0, 1, 1);
    // With 32 pixels to a texel, pixel 40 lies in texel 1 and the last one, 109, in texel 3, which
    // gives the three texels expected below.
    EXPECT_EQ(part->ChildMove(40, 1, 70, 2), Ok);
    // 40 + 97 is 137, past the 128 pixels of the root. The refused move leaves the position and
    // size of the one before.
    EXPECT_EQ(part->ChildMove(40, 1, 97, 1), BadParameter3);
    EXPECT_EQ(Inside(part).GetPositionX(), 1);
    EXPECT_EQ(part->GetSizeX(), 3);
    EXPECT_EQ(part->GetSizeY(), 2);

    // Grey pixels are checked in texels but keep their place in pixels, as the bytes that the host sees count them.
    const Surface grey = Make(kInVideoMemory | kMono8);
    const Surface greyPart = grey->CreateSubSurface(0, 0, 1, 1);
    // 5 + 6 is more than the root's width of 4, but its four texels have room for 16 grey pixels.
    EXPECT_EQ(greyPart->ChildMove(5, 0, 6, 1), Ok);
    EXPECT_EQ(Inside(greyPart).GetPositionX(), 5);
    EXPECT_EQ(greyPart->GetSizeX(), 6);

    const ULONG references = CountReferences(Device());
    EXPECT_EQ(greyPart->Update(), Ok);
    // Frees the root's video and staging textures, hence two references fewer. The part has no
    // texture of its own to fall back on.
    grey->Free();
    EXPECT_EQ(CountReferences(Device()), references - 2);
    EXPECT_EQ(greyPart->Update(), NoObject);
}

TEST_P(DxgiSurface, ASubSurfaceOfAHeldSurfaceStartsAtItsPixel) {
    // A grey pixel takes one byte of its texel, whatever the width of the texel.
    for (const auto& [pixels, bytesPerPixel] : {std::pair(kBgr32, 4), std::pair(kMono8, 1)}) {
        SCOPED_TRACE(testing::Message() << std::hex << pixels);
        const Surface surface = Make(kInVideoMemory | pixels, 16, 3);
        Holding(surface, Host, Read, [&] {
            // Made while its root is mapped, the part must have an address at once, without a hold
            // of its own.
            const Surface part = surface->CreateSubSurface(8, 2, 4, 1);
            ASSERT_TRUE(part->Valid());
            EXPECT_EQ(part->GetSurfaceAddress(),
                      surface->GetSurfaceAddress() + 2 * surface->GetPitch() + 8 * bytesPerPixel);
            EXPECT_EQ(part->GetPitch(), surface->GetPitch());
        });
    }
}

TEST_P(DxgiSurface, ASubSurfaceHeldByItselfStartsAtItsPixel) {
    ExpectHeldSubSurfacesStartAtTheirPixel();
}

TEST_P(DxgiSurface, AMovedGreySubSurfaceStartsAtItsPixel) {
    ExpectMovedGreySubSurfacesStartAtTheirPixel();
}

TEST_P(DxgiSurface, NothingIsLostAndNothingIsCleared) {
    const Surface surface = Painted(kVideo, kLetters);
    EXPECT_FALSE(Object().IsLost());
    EXPECT_FALSE(surface->IsLost());
    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_EQ(surface->Restore(), NotAvailable);
    EXPECT_EQ(Object().Clear(*surface, 0, nullptr, false), NotAvailable);
    EXPECT_EQ(Object().Copy(*surface, GetDesktopWindow(), nullptr, nullptr, {}), NotAvailable);
    EXPECT_EQ(Picture(surface), kLetters);
}

TEST_P(DxgiSurface, AFailedMappingLosesNothing) {
    const Surface surface = Painted(kVideo, kDots);
    Copy(Painted(kSystem, kLetters), surface);
    FailMap(surface, E_FAIL);
    // The video copy is the newer one here. A failed write hold must not mark the host's side as
    // changed, or the stale dots would be read next.
    EXPECT_EQ(Inside(surface).WaitLock(buffer_, Host, Write), LockFailed);
    EXPECT_EQ(Picture(surface), kLetters);

    FailMap(surface, E_INVALIDARG);
    // Level 10 passes the reason on as InvalidArgument, while level 11 reports a plain lock
    // failure.
    EXPECT_EQ(surface->Update(), IsLevel11() ? LockFailed : InvalidArgument);
    FailMap(surface, E_FAIL);
    // The fault was armed through `surface`, but it also strikes the mapping that a new surface
    // makes during its creation.
    EXPECT_EQ(Make(kVideo)->GetStatus(), LockFailed);
    // A success that gives no memory.
    FailMap(surface, S_OK);
    EXPECT_EQ(Make(kVideo)->GetStatus(), CreationFailed);
}

TEST_P(DxgiSurface, NothingUsesAReleasedDevice) {
    const Surface source = Painted(kVideo, kLetters);
    const Surface destination = Make(kVideo);
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    // Releasing twice is allowed and changes nothing.
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(Make(kVideo)->GetStatus(), NoDisplayObject);
    EXPECT_EQ(BareCopy(source, destination), NoDisplayObject);
    EXPECT_EQ(Inside(source).WaitLock(buffer_, Gpu, Read), NoDisplayObject);
    // A Direct3D 10 texture needs no context to be mapped.
    EXPECT_EQ(source->Update(), IsLevel11() ? NoDisplayObject : Ok);
}

// A suite of its own, run with the value 11 alone, because its tests use Object11() without asking
// for the level.
class D3D11Surface : public DxgiSurface {};
INSTANTIATE_TEST_SUITE_P(, D3D11Surface, testing::Values(11), testing::PrintToStringParamName());

TEST_P(D3D11Surface, OnlyAResourceIsMapped) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(Object11().MapResource(nullptr, 0, D3D11_MAP_READ, 0, mapped), NoObject);
    EXPECT_EQ(Object11().UnmapResource(nullptr, 0), NoObject);
    const Surface surface = Make(kSystem);
    EXPECT_EQ(Object11().UnmapResource(static_cast<VD3D11Surface&>(Inside(surface)).GetD3DTexture(), 0), Ok)
        << "Unmapping what is not mapped does no harm.";
    EXPECT_EQ(surface->Update(), Ok);
}

TEST_P(D3D11Surface, AMappingWaitsForTheObjectLock) {
    const Surface surface = Make(kVideo);
    const UniqueHandle done = CreateManualResetEvent();
    std::unique_lock lock(display_->ObjectLock());
    // Declared after `lock`, so it is joined before `lock` is destroyed. The explicit unlock below
    // is what lets the thread finish; without it the join would wait for ever.
    const std::jthread other([&] {
        EXPECT_EQ(surface->Update(), Ok);
        SetEvent(done.get());
    });
    // A timeout is the expected result: the event is set only once the other thread's update has
    // returned.
    EXPECT_EQ(WaitForSingleObject(done.get(), 200), DWORD{WAIT_TIMEOUT});
    EXPECT_EQ(surface->Update(), Ok) << "The holder itself may go on.";
    lock.unlock();
}

} // namespace
} // namespace test
