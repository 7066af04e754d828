/*
 * Checks which DirectDraw surface an attribute leads to, how refusals and failures are reported,
 * and how back buffers flip and are released. The description tests call the format functions
 * directly. The others make surfaces through the fixture and compare their status and contents
 * with the simulation's log of DirectDraw calls. Failures are arranged in the simulation before
 * the call that should meet them.
 */
#include "display/vyxdx/ddrawbase/ddrawformat.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using Allocation = DirectDraw7Test;

const AdapterIdentity kFirstGroupChip = {0xA7C5, 0x3A00};

TEST(SurfaceDescription, HasTheCapsOfItsPlacementAndRole) {
    constexpr DWORD kLocal = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    // No accepted case expects empty caps, so 0 can stand for a refusal.
    constexpr DWORD kRefused = 0;
    // Some pairs differ in one point to show its effect: `V_COMPRESS` in place of `V_LIVE_VIDEO`
    // drops the flipping caps although a back buffer is asked for, and a YUV surface in system
    // memory is a texture where an RGB one is plain.
    const std::pair<SurfaceAttribute, DWORD> cases[] = {
        {0, DDSCAPS_VIDEOMEMORY | DDSCAPS_OFFSCREENPLAIN},
        {kInSystemMemory | kBgr32, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN},
        {kInSystemMemory | V_YUV16_UYVY, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE},
        {kInVideoMemory | V_NON_LOCAL_VIDEO_MEMORY,
         DDSCAPS_VIDEOMEMORY | DDSCAPS_NONLOCALVIDMEM | DDSCAPS_OFFSCREENPLAIN},
        {kInVideoMemory | V_PRIMARY_SURFACE, kLocal | DDSCAPS_PRIMARYSURFACE},
        {kUnderlay | V_LIVE_VIDEO | V_ONE_BACK_BUFFER,
         kLocal | DDSCAPS_OVERLAY | DDSCAPS_LIVEVIDEO | DDSCAPS_COMPLEX | DDSCAPS_FLIP},
        {kUnderlay | V_COMPRESS | V_ONE_BACK_BUFFER, kLocal | DDSCAPS_OVERLAY},
        {kUnderlay | kMono8, kLocal | DDSCAPS_OVERLAY | DDSCAPS_HWCODEC},
        {kUnderlay | V_CODEC_SURFACE | V_YUV32, kLocal | DDSCAPS_HWCODEC},
        {kInVideoMemory | V_CODEC_SURFACE | V_YUV16_YUYV, kRefused},
        {V_IMAGE | kBgr32, kRefused},
        {kInSystemMemory | V_PLANAR | V_BGR32, kRefused},
        {kInSystemMemory | V_RGB48, kRefused},
        {kInSystemMemory | V_YUV32, kRefused},
        {kInSystemMemory | V_UNDERLAY, kRefused},
        {kInSystemMemory | V_OFFSCREEN_PLAIN, kRefused},
        {kInVideoMemory | V_LIVE_VIDEO, kRefused},
        {kInVideoMemory | V_BOARD_VIDEO_MEMORY, kRefused},
        {kInVideoMemory | V_PRIMARY_SURFACE | V_NON_LOCAL_VIDEO_MEMORY, kRefused},
    };
    for (const auto& [attribute, caps] : cases) {
        DDSURFACEDESC description{};
        const auto status =
            DescribeSurface(description, {16, 8, 0, attribute}, {kFirstGroupChip, DirectXVersion::DirectDraw7});
        EXPECT_EQ(status, caps == kRefused ? UnsupportedAttribute : Ok) << std::hex << attribute;
        // The caps are looked at only on success; a refusal counts as `kRefused` whatever is left
        // in the description.
        EXPECT_EQ(status == Ok ? description.ddsCaps.dwCaps : kRefused, caps) << std::hex << attribute;
    }
}

// The same description is decoded twice, so only the wanted attribute decides: an underlay with a
// back buffer is unsuitable, plain video memory is fine.
TEST(SurfaceDescription, NonLocalMemoryCannotHoldAFlippingChain) {
    DDSURFACEDESC description{};
    DescribeSurface(description, {16, 8, 0, kInVideoMemory | V_NON_LOCAL_VIDEO_MEMORY | kRgb16},
                    {{}, DirectXVersion::DirectDraw7});
    SurfaceAttribute attribute = 0;
    EXPECT_EQ(DecodeSurfaceFormat(description, attribute, kUnderlay | V_ONE_BACK_BUFFER), UnsuitableSurface);
    EXPECT_EQ(DecodeSurfaceFormat(description, attribute, kInVideoMemory), Ok);
    EXPECT_EQ(attribute, 0x842020704);
}

TEST_F(Allocation, ReadsBackWhatWasAskedFor) {
    // Each case gives the attribute, the bits per pixel and whether a device context is available.
    // The YUV surfaces and the grey underlay report 0 bits, and `kRgb15` reports 15, not the 16 it
    // occupies.
    const std::tuple<SurfaceAttribute, int, bool> cases[] = {
        {kInSystemMemory | kMono8, 8, false},
        {kInSystemMemory | V_PLANAR | V_MONO16, 16, false},
        {kInSystemMemory | kRgb15, 15, true},
        {kInVideoMemory | V_NON_PAGED | kRgb16, 16, true},
        {kInSystemMemory | V_PACKED | V_BGR24, 24, true},
        {kInVideoMemory | V_PAGED | kBgr32, 32, true},
        {kInVideoMemory | V_PACKED | V_YUV16_YUYV, 0, false},
        {kInVideoMemory | V_PACKED | V_YUV12, 0, false},
        {kUnderlay | kMono8, 0, false},
        {kUnderlay | V_PACKED | V_BGR30, 30, true},
    };
    for (const auto& [attribute, bits, hasContext] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << attribute);
        const Surface surface = Make(attribute, 100, 6);
        EXPECT_EQ(surface->GetStatus(), Ok);
        EXPECT_EQ(surface->GetFormat(), attribute);
        EXPECT_EQ(surface->GetBitsPerPixel(), bits);
        EXPECT_EQ(surface->HasDeviceContext(), hasContext);
        // Only surfaces in video memory are made again after a restore.
        EXPECT_EQ(surface->IsReCreatedAfterRestore(), HasAll(attribute, V_VIDEO_MEMORY));
        // A lower bound, as rows may be padded and most formats take more than a byte a pixel.
        EXPECT_GE(surface->GetPitch(), 100);
    }
}

TEST_F(Allocation, CarriesThreeBytesAPixelInAnEightBitSurface) {
    const Surface surface = Make(kInSystemMemory | V_PACKED | V_RGB24, 100, 6);
    // 100 pixels of three bytes need 300 bytes a row. The surface is created 320 wide, yet
    // `GetSizeX` still answers in real pixels.
    EXPECT_EQ(Last(DDrawCall::CreateSurface).rect, (RECT{0, 0, 320, 6}));
    EXPECT_EQ(surface->GetSizeX(), 100);
    EXPECT_EQ(LayoutOf(surface->GetFormat()), V_RGB24);
    EXPECT_EQ(Clear(*surface, 0), NotAvailable);
}

TEST_F(Allocation, KeepsToTheSizesOfTheChip) {
    // The limits are taken relative to the primary surface, so the test does not depend on the
    // screen mode.
    const std::int64_t width = Object().GetPrimarySurface()->GetSizeX();
    const std::int64_t height = Object().GetPrimarySurface()->GetSizeY();
    // Sets the chip before each allocation; it stays set for whatever is made afterwards.
    const auto status = [&](AdapterIdentity chip, SurfaceAttribute pixels, std::int64_t x, std::int64_t y) {
        display_->GetCaps().GetCapsImplementation()->SetVendorId(chip.vendorId);
        display_->GetCaps().GetCapsImplementation()->SetDeviceId(chip.deviceId);
        return Make(kUnderlay | pixels, x, y)->GetStatus();
    };

    // The status tells which argument was refused: `BadParameter2` is the width, `BadParameter3`
    // the height and, at the end of this test, `BadParameter4` the attribute.
    EXPECT_EQ(status(kBoardAdapter, kBgr32, 3, 100), BadParameter2);
    EXPECT_EQ(status(kBoardAdapter, kBgr32, 100, 3), BadParameter3);
    EXPECT_EQ(status(kBoardAdapter, kBgr32, 1026, 8), Ok);
    EXPECT_EQ(status(kBoardAdapter, kMono8, 8, 1026), BadParameter3);
    EXPECT_EQ(status({0x8086}, kBgr32, 1025, 8), BadParameter2);
    // This chip refuses an underlay of exactly the primary surface's size and one larger in both
    // directions, but takes one that is only wider.
    EXPECT_EQ(status(kFirstGroupChip, kBgr32, width, height), BadParameter2);
    EXPECT_EQ(status(kFirstGroupChip, kBgr32, width + 2, height), Ok);
    EXPECT_EQ(status(kFirstGroupChip, kBgr32, width + 2, height + 2), BadParameter2);
    // Set after the refusal above, so the same size is seen to fail without the setting and to
    // pass with it.
    Configure(L"AllowDalvoUndLargerThanResolution", 1);
    EXPECT_EQ(status(kFirstGroupChip, kBgr32, width + 2, height + 2), Ok);
    EXPECT_EQ(Make(kInSystemMemory | V_NON_PAGED | kBgr32)->GetStatus(), BadParameter4);
}

TEST_F(Allocation, LeavesNothingBehindWhenItFails) {
    // Other surfaces may already be alive, so the test compares with this count and not with 0.
    const int surfaces = sim::LiveDDrawSurfaces();
    const std::tuple<DDrawCall, HRESULT, DisplayStatus> cases[] = {
        {DDrawCall::CreateSurface, DDERR_NOOVERLAYHW, NotAvailable},
        {DDrawCall::CreateSurface, DDERR_TOOBIGHEIGHT, BadParameter3},
        {DDrawCall::CreateSurface, DDERR_WRONGMODE, CreationFailed},
        {DDrawCall::Lock, E_FAIL, LockFailed},
    };
    for (const auto& [call, result, status] : cases) {
        sim::FailDDrawCall(call, result);
        const Surface surface = Make(kInVideoMemory | kBgr32);
        EXPECT_EQ(surface->GetStatus(), status);
        // A surface that failed is still an object that can be called: it answers with a status
        // instead of crashing.
        EXPECT_EQ(surface->CreateSubSurface(0, 0, 1, 1)->GetStatus(), InvalidParent);
        EXPECT_EQ(Clear(*surface, 0), NoObject);
        // Counted while the failed `surface` is still in scope, so its DirectDraw surface must
        // have been released by the failure itself and not by the destructor.
        EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces);
    }

    sim::FailDDrawCall(DDrawCall::CreateSurface, E_OUTOFMEMORY, {1});
    // Three back buffers and the front make four separate surfaces. Whatever was created before
    // the failure has to be gone in the count at the end.
    EXPECT_EQ(Make(kInVideoMemory | kBgr32 | 3 * V_ONE_BACK_BUFFER)->GetStatus(), CreationFailed);
    // Here an interface is missing instead of a call failing, and the chain must be given up just
    // the same.
    sim::WithholdInterface(IID_IDirectDrawSurface4);
    const Surface chain = Make(kUnderlay | kBgr32 | V_ONE_BACK_BUFFER);
    EXPECT_EQ(chain->GetStatus(), CreationFailed);
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces);
}

TEST_F(Allocation, GivesUpOnASurfaceThatKeepsDrawing) {
    // Each read of the timer moves it by 0.1 seconds, so the retries run out without real waiting
    // and their number is exact: three.
    sim::StepHostTimer(0.1);
    sim::FailDDrawCall(DDrawCall::Lock, DDERR_WASSTILLDRAWING, kForEver);
    EXPECT_EQ(Make(kInVideoMemory | kBgr32)->GetStatus(), LockFailed);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Lock).size(), 3u);
}

TEST_F(Allocation, ASurfaceOverHostMemoryReportsItsFailure) {
    std::array<std::uint32_t, 16> pixels{};
    const HostPixels memory = {pixels.data(), 16};
    const Surface surface = Make(kInSystemMemory | kBgr32);
    EXPECT_EQ(surface->ReCreateSurface(display_.get(), 4, 4, kInSystemMemory | V_RGB96, memory), UnsupportedAttribute);
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_INVALIDCAPS);
    EXPECT_EQ(surface->ReCreateSurface(display_.get(), 4, 4, kInSystemMemory | kBgr32, memory), InvalidArgument);
    // The failed attempts leave the object usable: it can be created again.
    EXPECT_EQ(surface->ReCreateSurface(), Ok);

    Open(DirectXVersion::DirectDraw4);
    const TraceRecorder trace;
    // At this interface level the call is refused before any question of format; the same
    // attribute got as far as `CreateSurface` above.
    EXPECT_EQ(surface->ReCreateSurface(display_.get(), 4, 4, kInSystemMemory | kBgr32, memory), NotAvailable);
    EXPECT_TRUE(trace.Saw(L"Interface does not support creation over user memory"));
}

TEST_F(Allocation, AGreyUnderlayStartsWithoutColour) {
    // The two chroma planes take half as many rows as the luminance, rounded up.
    for (const auto& [height, chromaRows] : {std::pair(6, 3), {5, 3}}) {
        const Surface underlay = Make(kUnderlay | kMono8, 16, height);
        EXPECT_EQ(underlay->GetSurfaceAddress(), 0u);
        ASSERT_EQ(Inside(underlay).Lock(nullptr, 0), Ok);
        // Rows are counted in the surface's own pitch, so the padding is checked along with the
        // pixels.
        const std::int64_t pitch = underlay->GetPitch();
        // For height 5 this spans 5 + 3 rows. Luminance must be 0 and chroma 0x80, the middle
        // value that means no colour.
        const std::span rows(Bytes(*underlay), (height + chromaRows) * pitch);
        EXPECT_THAT(rows.first(height * pitch), testing::Each(0)) << height;
        EXPECT_THAT(rows.last(chromaRows * pitch), testing::Each(0x80)) << height;
    }

    sim::FailDDrawCall(DDrawCall::Lock, E_FAIL, {1});
    // Setting the starting colour is not essential: if the lock for it fails, the surface is still
    // valid.
    EXPECT_TRUE(Make(kUnderlay | kMono8)->Valid());

    display_->GetCaps().GetCapsImplementation()->SetVendorId(0x8086);
    display_->GetCaps().GetCapsImplementation()->SetDeviceId(0x3582);
    EXPECT_TRUE(Make(kUnderlay | kMono8)->Valid());
    // On this chip the starting colour is set by a blit and not by writing through a lock.
    EXPECT_EQ(Last(DDrawCall::Blt).color, 0x808080u);
}

TEST_F(Allocation, BackBuffersOfAPlainSurfaceAreSeparateSurfaces) {
    const Surface surface = Make(kInVideoMemory | kBgr32 | 3 * V_ONE_BACK_BUFFER);
    EXPECT_EQ(BackBufferCount(surface->GetFormat()), 3);
    // One call for each of the four surfaces, where a flipping chain would be created as a whole.
    EXPECT_EQ(sim::DDrawLog(DDrawCall::CreateSurface).size(), 4u);
    EXPECT_TRUE(surface->GetAttachedSurface(2)->Valid());
    // Back buffers are numbered from 0, so 3 is one past the last.
    EXPECT_EQ(surface->GetAttachedSurface(3), nullptr);
    EXPECT_EQ(Inside(surface).Flip(V_DEFAULT), NotAvailable);
}

TEST_F(Allocation, ASurfaceLetsGoOfItsLockBeforeItsBackBuffersLeaveTheDisplayObject) {
    const Surface surface = Make(kInVideoMemory | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    VDDrawBaseSurface& inside = Inside(surface);
    // The display object's lock comes before a surface's: whoever holds it may go on to take the surface's.
    const ThisProgramsWaits waits;
    // Held so that `Release` on the other thread gets stuck waiting for it.
    std::unique_lock objectLock(display_->ObjectLock());
    auto released = sim::StartCall([&] { inside.Release(); });
    // Makes sure that `Release` is really waiting before the surface's lock is tried; otherwise
    // the next step could pass without testing anything.
    EXPECT_TRUE(waits.KeepsWaiting(released));
    // Tries the surface's lock from a third thread. If `Release` kept it while waiting for the
    // display object's lock, a thread taking the two in the usual order would deadlock with it.
    auto taken = std::async(std::launch::async, [&] { const std::lock_guard lock(inside.ElementLock()); });
    EXPECT_EQ(taken.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Must come before the two `get` calls, as `Release` cannot finish until this lock is free.
    objectLock.unlock();
    released.get();
    taken.get();
    EXPECT_EQ(surface->GetAttachedSurface(0), nullptr);
}

class FlippingChain : public DirectDrawTest, public testing::WithParamInterface<DirectXVersion> {};

TEST_P(FlippingChain, RotatesPixelsAndPhysicalAddresses) {
    Open(GetParam());
    const TraceRecorder trace;
    Surface front = Make(kUnderlay | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    ASSERT_EQ(front->GetSurfaceCount(), 3);
    // Plain pointers into the chain, valid only while `front` lives.
    const std::array chain = {front.get(), front->GetAttachedSurface(0), front->GetAttachedSurface(1)};
    // Gives each surface its own colour and address, 1 with 0x1000 up to 3 with 0x3000, so that a
    // flip shows in both.
    for (std::uint64_t index = 0; index < chain.size(); ++index) {
        EXPECT_EQ(chain[index]->GetVersion(), GetParam());
        EXPECT_EQ(Clear(*chain[index], index + 1), Ok);
        chain[index]->GetSurfaceImplementation()->SetPhysicalAddress(0x1000 * (index + 1));
    }
    const Surface part = front->CreateSubSurface(2, 0, 2, 2);
    const auto addresses = [&] {
        return std::tuple(chain[0]->GetPhysicalAddress(), chain[1]->GetPhysicalAddress(),
                          chain[2]->GetPhysicalAddress());
    };

    EXPECT_EQ(Inside(front).Flip(V_DEFAULT), Ok);
    // A default flip moves each address one place forward and the front's to the end. The objects
    // stay where they are; only what they refer to moves.
    EXPECT_EQ(addresses(), std::tuple(0x2000u, 0x3000u, 0x1000u));
    // The part starts 2 pixels of 4 bytes into the front, so it follows the front's new address:
    // 0x2000 + 8.
    EXPECT_EQ(part->GetPhysicalAddress(), 0x2008u);
    EXPECT_EQ(Inside(front).Flip(1), Ok);
    // Naming a back buffer swaps the front with that one alone: 0x2000 and 0x1000 change places
    // and 0x3000 stays.
    EXPECT_EQ(addresses(), std::tuple(0x1000u, 0x3000u, 0x2000u));
    EXPECT_EQ(Inside(front).Flip(2), InvalidArgument);
    // The first back buffer has address 0x3000 after both flips, so it must also show the third
    // colour.
    EXPECT_EQ(Pixel(*chain[1], 0, 0), 0x030303u);

    // Releases the chain while `trace` still records, so a complaint about leftover references
    // would be seen.
    front.reset();
    EXPECT_FALSE(trace.Saw(L"Surface still have reference"));
}

// Runs the same test at each interface level, as creating and flipping go through a different
// interface in each.
INSTANTIATE_TEST_SUITE_P(Levels, FlippingChain,
                         testing::Values(DirectXVersion::DirectDraw, DirectXVersion::DirectDraw2,
                                         DirectXVersion::DirectDraw4, DirectXVersion::DirectDraw7));

} // namespace
} // namespace test
