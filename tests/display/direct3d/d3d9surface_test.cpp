/*
 * Paints small pictures of letters into Direct3D 9 surfaces, copies, stretches, clears, maps or
 * loses them, and reads the pixels back through host locks. What a picture cannot show is watched
 * from outside: hooks on COM methods count copies, widen a pitch or make a call fail, and the
 * simulated host records the addresses it is told. Many tests turn on a surface keeping more than
 * one copy of its image, where a lock or a copy must first bring the needed one up to date. The
 * fixtures differ in the device and adapter on which the surfaces are made.
 */
#include "foundation/cregistrykey.h"
#include "sim/adapter/comhook.h"
#include "tests/display/direct3d/d3d9fixture.h"
#include "tests/display/direct3d/dxgifixture.h"

#include <map>

namespace test {
namespace {

using enum DisplayStatus;
using enum LockKind;
using enum LockLevel;
using testing::ElementsAre;

constexpr SurfaceAttribute kVideo = kInVideoMemory | kBgr32;
constexpr SurfaceAttribute kSystem = kInSystemMemory | kBgr32;

/// Counts the calls of one device method, on every device.
template <auto Method>
class CallCounter {
public:
    // A local static is initialised once, so the first call installs the hook and later ones leave
    // it alone. The comma gives the initialiser a value whatever Install returns.
    static void Install(IDirect3DDevice9* sample) {
        [[maybe_unused]] static const bool installed = (sim::ComHook<Method, CallCounter>::Install(sample, Call), true);
    }
    // Shared by all tests of the process and never set back, so only the difference between two
    // readings means anything.
    static inline int calls = 0;

private:
    // Interface and arguments are deduced, which lets one function stand in for methods of
    // different signatures.
    template <typename Interface, typename... Arguments>
    static HRESULT STDMETHODCALLTYPE Call(Interface* object, Arguments... arguments) {
        // Counted before the real call, so a copy that the device refuses counts as well.
        ++calls;
        return sim::ComHook<Method, CallCounter>::CallReal(object, arguments...);
    }
};

/// Counts the copies that devices make from one resource into another, from its making on.
class DeviceCopies {
public:
    // Construct it right before the step to be measured. The count covers all surfaces, so
    // whatever is painted or made in between would be counted too.
    explicit DeviceCopies(IDirect3DDevice9* device) {
        ReadBack::Install(device);
        Stretch::Install(device);
        Upload::Install(device);
        // Read after the hooks are in place, as the baseline that Made() subtracts.
        start_ = Total();
    }

    int Made() const { return Total() - start_; }

private:
    using ReadBack = CallCounter<&IDirect3DDevice9::GetRenderTargetData>;
    using Stretch = CallCounter<&IDirect3DDevice9::StretchRect>;
    using Upload = CallCounter<&IDirect3DDevice9::UpdateSurface>;

    static int Total() { return ReadBack::calls + Stretch::calls + Upload::calls; }

    int start_ = 0;
};

/// Makes the locks of all surfaces answer a wider pitch, as a resource made anew may have, during its life.
class WiderPitch {
public:
    explicit WiderPitch(IDirect3DSurface9* sample) {
        // The hook stays installed once it is in; only widening_ switches its effect on and off.
        [[maybe_unused]] static const bool installed = (Hook::Install(sample, Call), true);
        // One value serves the whole process. Of two objects alive together, the first to go ends
        // the widening for both.
        widening_ = kWidening;
    }
    ~WiderPitch() { widening_ = 0; }
    // A copy would end the widening in its own destructor while the first object still lives.
    WiderPitch(const WiderPitch&) = delete;
    WiderPitch& operator=(const WiderPitch&) = delete;

private:
    using Hook = sim::ComHook<&IDirect3DSurface9::LockRect, WiderPitch>;
    static constexpr INT kWidening = 64;

    static HRESULT STDMETHODCALLTYPE Call(IDirect3DSurface9* surface, D3DLOCKED_RECT* locked, const RECT* rect,
                                          DWORD flags) {
        const HRESULT result = Hook::CallReal(surface, locked, rect, flags);
        // Only the reported pitch grows; the rows in memory lie where they did. After a failed
        // lock there is no pitch to change.
        if (SUCCEEDED(result))
            locked->Pitch += widening_;
        return result;
    }

    static inline INT widening_ = 0;
};

class D3D9Surface : public OpenD3D9Test {
protected:
    // Asks the Direct3D surface itself, not the object around it. It must not be called while the
    // resources are released, when there is no Direct3D surface to ask.
    static UINT MainWidth(const Surface& surface) {
        D3DSURFACE_DESC description{};
        Inside(surface).GetD3DSurface()->GetDesc(&description);
        return description.Width;
    }

    DeviceCopies Copies() const { return DeviceCopies(Object().GetDevice()); }
};

TEST_F(D3D9Surface, EachPlacementHasItsResources) {
    // A row pairs the attribute asked for with the format that the surface then reports, which
    // need not be equal. V_YUV16_UYVY comes back as V_YUV16, and V_OFFSCREEN_PLAIN and
    // V_BOARD_VIDEO_MEMORY are not reported at all. Of the rows in video memory, only the one with
    // V_NON_PAGED gets a render target.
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
        // The mono and YUV rows answer 32 as well, so this is not the 8 or 16 bits that their
        // format speaks of.
        EXPECT_EQ(surface->GetSizeBit(), 32);
        // Four texels of 4 bytes need 16 bytes a row. The driver may pad a row, hence no exact
        // value.
        EXPECT_GE(surface->GetPitch(), 16);
        EXPECT_EQ(surface->Update(), Ok);
    }
    EXPECT_TRUE(Inside(Make(kInVideoMemory | kMono8)).IsPackedMono());
    EXPECT_EQ(Make(kInSystemMemory | V_NON_PAGED | kBgr32)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(V_DIRECTX | kBgr32)->GetStatus(), UnsupportedAttribute);
    EXPECT_EQ(Make(kVideo | V_UNDERLAY)->GetStatus(), ConflictingAttributes);
}

TEST_F(D3D9Surface, ArraysTakeTheirFormatFromTheDataType) {
    constexpr SurfaceAttribute kArray = V_DIRECTX | V_PLANAR;
    constexpr SurfaceAttribute kHostArray = kArray | V_HOST_MEMORY;
    // Packed mono puts four values into the four components of a texel: 4 x 8 = 32 bits, 4 x 16 =
    // 64 bits. Plain 32-bit data has no such format here; it takes D3DFMT_A2R10G10B10, is not
    // packed, and its described format names no mono depth.
    const struct {
        SurfaceAttribute attribute;
        std::int64_t dataType;
        D3DFORMAT format;
        bool packedMono;
        SurfaceAttribute described;
        D3DPOOL pool;
        std::int64_t bits;
    } cases[] = {
        {kHostArray, 8, D3DFMT_A8R8G8B8, true, kHostArray | V_MONO8, D3DPOOL_SYSTEMMEM, 32},
        {kArray, 8, D3DFMT_A8R8G8B8, true, kArray | V_MONO8, D3DPOOL_DEFAULT, 32},
        // Colour texels of 8 bits a component are not packed.
        {kArray | kBgr32, 8, D3DFMT_A8R8G8B8, false, kArray | kBgr32, D3DPOOL_DEFAULT, 32},
        {kArray, 16, D3DFMT_A16B16G16R16, true, kArray | V_MONO16, D3DPOOL_DEFAULT, 64},
        // The depth table has no row for four floats.
        {kArray, 32 | V_FLOAT, D3DFMT_A32B32G32R32F, true, kArray | V_MONO32, D3DPOOL_DEFAULT, 0},
        {kHostArray, 32, D3DFMT_A2R10G10B10, false, kHostArray, D3DPOOL_SYSTEMMEM, 32},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.attribute << " " << row.dataType);
        const Surface surface = Make(row.attribute, 4, 3, row.dataType);
        ASSERT_EQ(surface->GetStatus(), Ok);
        EXPECT_EQ(Inside(surface).GetD3DFormat(), row.format);
        EXPECT_EQ(Inside(surface).IsPackedMono(), row.packedMono);
        EXPECT_EQ(surface->GetFormat(), row.described);
        EXPECT_EQ(Inside(surface).GetDescription().Pool, row.pool);
        EXPECT_EQ(surface->GetSizeBit(), row.bits);
        EXPECT_TRUE(surface->IsHostAccessible());
    }
    // An array in video memory reaches the host through its lockable copy.
    const Surface array = Make(kArray | kBgr32);
    Paint(array, kLetters);
    const Surface image = Painted(kVideo, kDots);
    EXPECT_EQ(HeldCopy(array, image), Ok);
    EXPECT_EQ(Picture(image), kLetters);
    // The same request with V_PLANAR is served above; without it there is no array to make.
    EXPECT_EQ(Make(V_DIRECTX | V_HOST_MEMORY)->GetStatus(), UnsupportedAttribute);
}

TEST_F(D3D9Surface, ATextureInVideoMemoryWithoutALockableCopyIsNotForTheHost) {
    // The trailing 1 lets one creation through, so the main texture is made and the next one, the
    // lockable copy, fails. That is why the surface is still Ok and only the host is shut out.
    ComFault<&IDirect3DDevice9::CreateTexture>::Arm(Object().GetDevice(), E_OUTOFMEMORY, 1);
    const Surface surface = Make(kVideo);
    ASSERT_EQ(surface->GetStatus(), Ok);
    EXPECT_FALSE(surface->IsHostAccessible());
    EXPECT_EQ(Inside(surface).WaitLock(buffer_, Host, Read), LockFailed);
    // The dynamic texture of the board's memory is.
    EXPECT_TRUE(Make(kVideo | V_BOARD_VIDEO_MEMORY)->IsHostAccessible());
}

TEST_F(D3D9Surface, WritesCopiesAndReadsBack) {
    const Surface source = Painted(kVideo, kLetters);
    // One source goes to video memory and to system memory; the copy after the loop covers the way
    // up from system memory.
    for (const SurfaceAttribute to : {kVideo, kSystem}) {
        const Surface destination = Painted(to, kDots);
        EXPECT_EQ(HeldCopy(source, destination), Ok);
        EXPECT_EQ(Picture(destination), kLetters);
    }
    const Surface fromHost = Painted(kVideo, kDots);
    EXPECT_EQ(HeldCopy(Painted(kSystem, kLetters), fromHost), Ok);
    EXPECT_EQ(Picture(fromHost), kLetters);

    const Surface part = Painted(kVideo, kDots);
    // Takes columns 0 and 1 of rows 1 and 2, "ef" and "ij", to the upper right corner.
    EXPECT_EQ(HeldCopy(source, part, DisplayRect{0, 1, 2, 3}, DisplayRect{2, 0, 4, 2}), Ok);
    EXPECT_EQ(
        HeldCopy(source->CreateSubSurface(1, 0, 3, 1), part->CreateSubSurface(0, 1, 3, 2), {}, DisplayRect{0, 1, 3, 2}),
        Ok);
    // The second copy takes "bcd" from the first row. Its target rectangle counts from the
    // sub-surface, which starts at row 1, so row 1 inside it is row 2 of the whole picture.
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
    // Each pixel x takes texel x / 2: 0 and 1 show "a", 2 and 3 show "b". A linear filter could
    // blend the middle ones.
    EXPECT_EQ(Picture(wide), "aabb");
}

TEST_F(D3D9Surface, AMappingTellsTheHostWhereThePixelsLie) {
    Configure(L"AllocVideoSurfaceMappable", 1);
    constexpr std::int64_t kPhysical = 0x70000;
    // Fixes the host's answer to the physical address inquiry, so that the value expected below is
    // known. The answer goes back through the pointer passed in.
    sim::OverrideHostInquire(V_INTERNAL_HOST, V_ADDRESS_TO_PHYSICAL,
                             [](void* address) { return *static_cast<std::int64_t*>(address) = kPhysical; });
    sim::RecordHostControls(true);
    // What the host was told of a surface since the last look.
    auto told = [seen = std::map<std::int64_t, std::size_t>{}](std::int64_t type) mutable {
        std::vector<std::int64_t> values;
        for (const auto& control : sim::HostControlLog(type) | std::views::drop(seen[type]))
            values.push_back(control.value);
        seen[type] += values.size();
        return values;
    };
    // Only a surface whose main copy lies in video memory has a physical address, and is unmapped at every unlock.
    for (const SurfaceAttribute attribute : {kVideo, kSystem}) {
        SCOPED_TRACE(testing::Message() << std::hex << attribute);
        const bool inVideoMemory = attribute == kVideo;
        const Surface surface = Make(attribute);
        EXPECT_EQ(surface->IsUnmapOnUnlock(), inVideoMemory);
        // These two results are thrown away on purpose: they move the marks past whatever the host
        // was told while the surface was made.
        told(V_SURFACE_ADDRESS);
        told(V_SURFACE_PHYSICAL_ADDRESS);
        // Carried out of the hold, because the surface answers 0 again once it is unlocked.
        std::int64_t address = 0;
        Holding(surface, Host, Read, [&] {
            address = static_cast<std::int64_t>(surface->GetSurfaceAddress());
            EXPECT_EQ(surface->GetPhysicalAddress(), inVideoMemory ? std::uint64_t{kPhysical} : 0u);
        });
        // With an address of zero, the expectation of the address followed by 0 would pass for two
        // zeros.
        ASSERT_NE(address, 0);
        EXPECT_THAT(told(V_SURFACE_ADDRESS), ElementsAre(address, 0));
        // In video memory the host hears the physical address at the lock and 0 afterwards. In
        // system memory it hears a single 0, so the two lists differ in length.
        const std::vector<std::int64_t> physical =
            inVideoMemory ? std::vector{kPhysical, std::int64_t{0}} : std::vector{std::int64_t{0}};
        EXPECT_EQ(told(V_SURFACE_PHYSICAL_ADDRESS), physical);
        EXPECT_EQ(surface->GetSurfaceAddress(), 0u);
        EXPECT_EQ(surface->GetPhysicalAddress(), 0u);
    }
}

TEST_F(D3D9Surface, AMappingWithAnotherPitchIsRefused) {
    const Surface surface = Painted(kVideo, kLetters);
    // Noted before the widening, to show below that the refused lock did not take over the wider
    // pitch.
    const std::int64_t pitch = surface->GetPitch();
    sim::RecordHostControls(true);
    {
        // The braces matter: the widening has to end before the picture is read, or that lock
        // would be refused too.
        const WiderPitch wider(Inside(surface).GetD3DSurface());
        EXPECT_EQ(Inside(surface).WaitLock(buffer_, Host, Read), Lost);
    }
    // The host never learns an address that it would read with the old pitch.
    for (const auto& control : sim::HostControlLog(V_SURFACE_ADDRESS))
        EXPECT_EQ(control.value, 0);
    EXPECT_EQ(surface->GetPitch(), pitch);
    EXPECT_EQ(surface->GetSurfaceAddress(), 0u);
    // An ordinary lock works again at once, so the refused one has not left the surface locked.
    EXPECT_EQ(Picture(surface), kLetters);
}

TEST_F(D3D9Surface, StretchesLinearlyWhenAsked) {
    const Surface narrow = Make(kVideo, 2, 1);
    Holding(narrow, Host, Write, [&] {
        At(narrow, 0, 0) = 0xFF000000;
        At(narrow, 1, 0) = 0xFFFFFFFF;
    });
    const Surface wide = Make(kVideo, 8, 1);
    const CopyOptions linear = {.filter = CopyOptions::kLinearFilter};
    EXPECT_EQ(HeldCopy(narrow, wide, DisplayRect{0, 0, 2, 1}, DisplayRect{0, 0, 8, 1}, linear), Ok);
    Holding(wide, Host, Read, [&] {
        // Between the two texels the colour runs from one to the other.
        const std::uint32_t between = At(wide, 3, 0) & 0xFF;
        // The centre of pixel 3 falls at 3.5 / 4 - 0.5 = 0.375 of the way from the first texel to
        // the second, so a mixture is due. Picking the nearest texel would give plain 0 here. Only
        // the range is checked, since devices round differently.
        EXPECT_GT(between, 0u);
        EXPECT_LT(between, 0xFFu);
        // The end pixels lie outside the two texel centres, at -0.375 and 1.375, and so keep the
        // pure colours.
        EXPECT_EQ(At(wide, 0, 0), 0xFF000000u);
        EXPECT_EQ(At(wide, 7, 0), 0xFFFFFFFFu);
    });
}

TEST_F(D3D9Surface, ASecondReadOfAnUnchangedSurfaceCopiesNothing) {
    // A surface with a render target must not cost more copies than one without, so both are held
    // to the same numbers.
    for (const SurfaceAttribute attribute : {kVideo, kVideo | V_NON_PAGED}) {
        SCOPED_TRACE(testing::Message() << std::hex << attribute);
        // Written by the host, then by the GPU.
        const Surface surface = Painted(attribute, kDots);
        const Surface destination = Make(kVideo);
        {
            const DeviceCopies copies = Copies();
            EXPECT_EQ(HeldCopy(surface, destination), Ok);
            // One copy takes the host's image up to the GPU's main copy, the other goes on to the
            // destination.
            EXPECT_EQ(copies.Made(), 2);
        }
        {
            const DeviceCopies copies = Copies();
            EXPECT_EQ(HeldCopy(surface, destination), Ok);
            // The main copy is current by now, which leaves only the copy to the destination. A
            // second upload would show here as 2.
            EXPECT_EQ(copies.Made(), 1);
        }
        // The clear happens on the GPU and makes the host's copy stale, so the next read costs one
        // read-back and the one after it none.
        EXPECT_EQ(HeldClear(surface, 'x'), Ok);
        {
            const DeviceCopies copies = Copies();
            EXPECT_EQ(Picture(surface), "xxxx/xxxx/xxxx");
            EXPECT_EQ(copies.Made(), 1);
        }
        const DeviceCopies copies = Copies();
        EXPECT_EQ(Picture(surface), "xxxx/xxxx/xxxx");
        EXPECT_EQ(copies.Made(), 0);
    }
}

TEST_F(D3D9Surface, ARenderTargetIsHeldForTheGpuOrMappedForTheHost) {
    constexpr SurfaceAttribute kWithTarget = kVideo | V_NON_PAGED;
    // A hold of the render target for reading brings it up to date from the main copy.
    const Surface surface = Painted(kWithTarget, kDots);
    ASSERT_EQ(HeldClear(surface, 'x'), Ok);
    // Nothing is done inside the hold; taking the lock is what starts the update.
    Holding(surface, RenderTarget, Read, [] {});
    {
        const DeviceCopies copies = Copies();
        EXPECT_EQ(Picture(surface), "xxxx/xxxx/xxxx");
        // The hold has done the copying already, so the host's read right after it finds nothing
        // left to fetch.
        EXPECT_EQ(copies.Made(), 0);
    }

    // The host writes into the mapped render target, and its unlock hands the image to the main copy.
    Holding(surface, MappedRenderTarget, Write, [&] {
        // Ends the lambda before the write below could go through a null address.
        ASSERT_NE(surface->GetSurfaceAddress(), 0u);
        At(surface, 1, 1) = 'Y' * kEveryByte;
    });
    EXPECT_EQ(surface->GetSurfaceAddress(), 0u);
    const Surface destination = Make(kVideo);
    {
        const DeviceCopies copies = Copies();
        EXPECT_EQ(HeldCopy(surface, destination), Ok);
        // Only the copy to the destination is left. Had the unlock not passed the image on, a
        // further copy would be needed here, or the written pixel would be absent from the picture
        // below.
        EXPECT_EQ(copies.Made(), 1);
    }
    EXPECT_EQ(Picture(destination), "xxxx/xYxx/xxxx");

    // Without a render target, a texture cannot be mapped as one.
    const Surface texture = Make(kVideo);
    EXPECT_EQ(Inside(texture).WaitLock(buffer_, MappedRenderTarget, Read), LockFailed);
}

TEST_F(D3D9Surface, ACopyThatTheDeviceCannotMakeSaysSo) {
    const Surface video = Painted(kVideo, kLetters);
    const Surface system = Painted(kSystem, kDots);
    EXPECT_EQ(HeldCopy(Painted(kSystem, kLetters), system), NotAvailable);
    // GetRenderTargetData takes no rectangles and wants both surfaces equal in size, so a part
    // cannot be read back this way.
    EXPECT_EQ(HeldCopy(video, system, DisplayRect{0, 0, 2, 2}, DisplayRect{0, 0, 2, 2}), NotAvailable);
    // UpdateSurface takes a source rectangle and a target point, but no target size, so it cannot
    // stretch 2 x 2 to 4 x 3.
    EXPECT_EQ(HeldCopy(system, video, DisplayRect{0, 0, 2, 2}, DisplayRect{0, 0, 4, 3}), NotAvailable);
    // A sub-surface in the corner reads back only with the whole of its tree.
    EXPECT_EQ(HeldCopy(video->CreateSubSurface(0, 0, 2, 2), Make(kSystem, 2, 2)), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kVideo, 2, 2), system->CreateSubSurface(0, 0, 2, 2)), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kInVideoMemory | kMono8), video), NotAvailable);
    EXPECT_EQ(HeldCopy(Make(kInVideoMemory | V_NON_PAGED | kRgb16), video), UnsuitableSurface);
    // The composition draws only into video memory.
    EXPECT_EQ(HeldCopy(video, system, {}, {}, {.keyed = true}), InvalidArgument);
    // None of the refused copies into this surface may have written part of its pixels first.
    EXPECT_EQ(Picture(system), kDots);
}

TEST_F(D3D9Surface, WritingASubSurfaceKeepsThePixelsAroundIt) {
    const Surface surface = Painted(kVideo, kDots);
    // Now only the GPU's copy is current.
    ASSERT_EQ(HeldCopy(Painted(kSystem, kLetters), surface), Ok);
    // Locking for writing has to fetch the GPU's image first, although only two pixels change.
    // Otherwise the stale dots in the host's copy would go back up around "XY" and wipe out the
    // letters.
    Paint(surface->CreateSubSurface(1, 1, 2, 1), "XY");
    EXPECT_EQ(Picture(surface), "abcd/eXYh/ijkl");
}

TEST_F(D3D9Surface, ASubSurfaceHeldByItselfStartsAtItsPixel) {
    ExpectHeldSubSurfacesStartAtTheirPixel();
}

TEST_F(D3D9Surface, AMovedGreySubSurfaceStartsAtItsPixel) {
    ExpectMovedGreySubSurfacesStartAtTheirPixel();
}

TEST_F(D3D9Surface, ClearsAColourIntoTheSurfacesFormat) {
    const Surface surface = Make(kVideo);
    EXPECT_EQ(HeldClear(surface, kHostRed), Ok);
    // The last pixel is read, so the clear has reached the far corner. The stored value has full
    // alpha.
    Holding(surface, Host, Read, [&] { EXPECT_EQ(At(surface, 3, 2), 0xFFFF0000u); });

    const Surface rgb16 = Make(kInVideoMemory | V_NON_PAGED | kRgb16);
    ASSERT_TRUE(rgb16->Valid());
    EXPECT_EQ(HeldClear(rgb16, 0x80), Ok);
    // Grey 0x80 shortened to 5, 6 and 5 bits gives 16, 32 and 16; 16 << 11 | 32 << 5 | 16 is
    // 0x8410.
    Holding(rgb16, Host, Read, [&] { EXPECT_EQ(At<std::uint16_t>(rgb16, 1, 1), 0x8410u); });

    EXPECT_EQ(Object().Clear(*Make(kInVideoMemory | kMono8), 0, nullptr, false), NotAvailable);
    // Has to exist before the call whose message it is to catch.
    const TraceRecorder trace;
    EXPECT_EQ(Object().Clear(*Make(kSystem), 0, nullptr, false), NotAvailable);
    EXPECT_TRUE(trace.Saw(L"Clearing surface in D3DPOOL_SYSTEMMEM is not implemented yet."));
}

TEST_F(D3D9Surface, ClearsOnlyInsideTheSurface) {
    const Surface surface = Painted(kVideo, kLetters);
    // Right and bottom are exclusive, so this is exactly the last pixel of the 4 x 3 surface and
    // still allowed.
    EXPECT_EQ(HeldClear(surface, 'x', DisplayRect{3, 2, 4, 3}), Ok);
    // Rectangles that reach out are refused, not clipped: one goes past the right edge (5 > 4),
    // two start before zero, and the last is empty and begins on the edge itself.
    for (const DisplayRect outside :
         {DisplayRect{3, 2, 5, 3}, DisplayRect{-1, 0, 1, 1}, DisplayRect{0, -1, 1, 1}, DisplayRect{4, 0, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << outside.left << "," << outside.top);
        EXPECT_EQ(HeldClear(surface, 'y', outside), BadParameter2);
    }
    // A sub-surface is cleared where it lies, whole or in part.
    const Surface part = surface->CreateSubSurface(1, 1, 2, 2);
    EXPECT_EQ(HeldClear(part, 'z'), Ok);
    EXPECT_EQ(HeldClear(part, 'y', DisplayRect{1, 1, 2, 2}), Ok);
    // Column -1 of the sub-surface is column 0 of its parent and exists there. It is refused all
    // the same, because the limits are those of the sub-surface.
    EXPECT_EQ(HeldClear(part, 'y', DisplayRect{-1, 0, 1, 1}), BadParameter2);
    // The sub-surface starts at (1, 1), so its pixel (1, 1) is (2, 2) of the whole. That turns
    // "izzx" into "izyx"; the x comes from the first clear.
    EXPECT_EQ(Picture(surface), "abcd/ezzh/izyx");
}

TEST_F(D3D9Surface, OnlyTheRootReleasesAndRestoresTheResources) {
    const Surface surface = Painted(kVideo, kLetters);
    Surface part = surface->CreateSubSurface(1, 1, 2, 1);
    // A refused move leaves the sub-surface as it was.
    EXPECT_EQ(part->ChildMove(3, 0, 2, 1), BadParameter3);
    EXPECT_EQ(part->GetSizeX(), 2);

    // Answers Ok but releases nothing, as the next line shows: the resources belong to the root
    // and serve the whole tree.
    EXPECT_EQ(part->ReleaseVideoMemResources(), Ok);
    EXPECT_NE(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_EQ(surface->ReleaseVideoMemResources(), Ok);
    EXPECT_EQ(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_TRUE(surface->IsLost());
    EXPECT_TRUE(part->IsLost());
    // Called on the sub-surface, yet it brings back the root. The width of 4 below shows that the
    // resources were made in the root's size, not in the 2 of the part.
    EXPECT_EQ(part->Restore(), Ok);
    EXPECT_FALSE(surface->IsLost());
    EXPECT_EQ(MainWidth(surface), 4u);

    part.reset();
    // The end of a sub-surface must not take the shared resources with it.
    EXPECT_NE(Inside(surface).GetD3DSurface(), nullptr);
    EXPECT_EQ(Picture(surface), kLetters);
    // Changes one pixel on the GPU, so the read that follows comes from there. The other letters
    // prove that the new main copy holds the image, not just the host's copy.
    EXPECT_EQ(HeldClear(surface, 'x', DisplayRect{0, 0, 1, 1}), Ok);
    EXPECT_EQ(Picture(surface), "xbcd/efgh/ijkl");
}

TEST_F(D3D9Surface, ARestoreThatFailsStaysLostUntilItIsTriedAgain) {
    const Surface surface = Painted(kVideo, kLetters);
    const Surface other = Make(kVideo);
    ASSERT_EQ(surface->ReleaseVideoMemResources(), Ok);
    // No creation is let through here, so the very first texture of the restore fails.
    ComFault<&IDirect3DDevice9::CreateTexture>::Arm(Object().GetDevice(), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(surface->Restore(), OutOfMemory);
    EXPECT_EQ(Inside(surface).GetD3DSurface(), nullptr);
    // So that whoever copies it knows to restore it again.
    EXPECT_TRUE(surface->IsLost());
    EXPECT_EQ(BareCopy(surface, other), Lost);

    // The armed fault is spent, and the failed attempt has left nothing behind that hinders a
    // second one.
    EXPECT_EQ(surface->Restore(), Ok);
    EXPECT_FALSE(surface->IsLost());
    EXPECT_EQ(Picture(surface), kLetters);
    EXPECT_EQ(HeldCopy(surface, other), Ok);
    EXPECT_EQ(Picture(other), kLetters);
}

/// On a plain device, which loses what lies in video memory when it is reset.
class D3D9PlainSurface : public OpenD3D9Test {
protected:
    // All of this is set before the test body makes its first surface, and window_ exists already,
    // since members are initialised before the constructor's body runs.
    D3D9PlainSurface() {
        // The installed board's key demands the extended interface.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kBoardKey + L"\\DirureRA").c_str());
        WriteSetting(L"DirectX", L"UseDirect3D9ExWhenAvailable", 0);
        // The board service's channel would lie in video memory too.
        Configure(L"UseBrv0DirureRAService", 0);
    }
    ~D3D9PlainSurface() override {
        // The device goes before the window that it was reset to present to. Left to the base
        // class, display_ would outlive the window.
        display_.reset();
        CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRA", true);
        DestroyWindow(window_);
    }

    const HWND window_ =
        CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(D3D9PlainSurface, ARealLossIsRestoredWithThePixelsOfTheHost) {
    // The test depends on this: a device of the extended interface keeps its resources through a
    // reset, and nothing would be lost.
    ASSERT_EQ(Object().GetDeviceEx(), nullptr);
    const Surface surface = Painted(kVideo, kLetters);
    IDirect3DDevice9* const device = Object().GetDevice();
    // A copy of the object's parameters, because Reset may write to the structure it is given.
    D3DPRESENT_PARAMETERS parameters = Object().GetPresentParameters();
    parameters.hDeviceWindow = window_;
    // A texture in video memory keeps the device from being reset, and is lost with it.
    ASSERT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    EXPECT_TRUE(surface->IsLost());
    // Direct3D 9 refuses a reset while resources of the default pool exist, so the release has to
    // come between the two attempts.
    EXPECT_EQ(surface->ReleaseVideoMemResources(), Ok);
    ASSERT_EQ(device->Reset(&parameters), S_OK);
    // Resetting the device does not bring the surface back; only its own Restore() makes the
    // resources anew.
    EXPECT_TRUE(surface->IsLost());
    EXPECT_EQ(surface->Restore(), Ok);
    EXPECT_FALSE(surface->IsLost());

    // The lockable copy in host memory kept the image, which goes to the GPU's new copy.
    EXPECT_EQ(Picture(surface), kLetters);
    EXPECT_EQ(HeldClear(surface, 'x', DisplayRect{0, 0, 1, 1}), Ok);
    EXPECT_EQ(Picture(surface), "xbcd/efgh/ijkl");
}

/// On the maker's own adapter, where a packed YUV surface may take the adapter's native format.
class D3D9BoardSurface : public D3D9Test {
protected:
    // Describes the adapters before a test opens the display object; each test here opens its own
    // with TryOpen().
    D3D9BoardSurface() { sim::SetAdapterList({.count = 1, .firstOnBoard = 0}); }
};

TEST_F(D3D9BoardSurface, TheAdapterTheSettingAndTheAttributeChooseTheNativeFormat) {
    constexpr SurfaceAttribute kUyvy = kInVideoMemory | V_OFFSCREEN_PLAIN | V_PACKED | V_YUV16_UYVY;
    // The native format needs both the setting and the absence of V_NO_NATIVE_FORMAT. Failing
    // either, the pixels are packed into D3DFMT_A8R8G8B8, two of 16 bits to a texel of 32.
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
        // Written before TryOpen(), so that the object opened for this row finds it. The surface
        // of a row ends with its pass, before the next object is opened.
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
