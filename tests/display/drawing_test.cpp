/*
 * Checks fills, copies, keyed copies, underlays and palettes against a simulated DirectDraw. A
 * test makes surfaces through the fixture, lets Clear, Copy or Blit act on them, and then judges
 * the result in two ways: by pixels read back from surface memory, and by the calls the simulation
 * logged. The log keeps growing as a test runs, so tests that count calls empty it after their
 * setup. Refusals are planted with sim::FailDDrawCall before the call that should meet them, with
 * an optional pair of how many calls to let pass and how many to fail.
 */
#include "display/vyxdx/head/vdirectxkeying.h"
#include "display/vyxdx/head/vdirectxlut.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;

class Drawing : public DirectDraw7Test {
protected:
    /// A black surface of 6 by 3 pixels.
    Surface Canvas(SurfaceAttribute attribute = kInSystemMemory | kBgr32) const {
        // The fill to black matters: Picture prints black as a dot, so whatever a test draws later
        // stands out.
        Surface surface = Make(attribute, 6, 3);
        EXPECT_EQ(Clear(*surface, 0), Ok);
        return surface;
    }

    /// A pixel of the maker's YUV format or of a YV12 surface, as Y << 16 | U << 8 | V.
    static DWORD YuvPixel(VDirectXSurface& surface, std::int64_t x, std::int64_t y) {
        auto& inside = *surface.GetSurfaceImplementation();
        EXPECT_EQ(inside.Lock(nullptr, lock_flag::kReadOnly), Ok);
        // The address and the pitch are read after the lock, because a surface that was not locked
        // yet may have no address.
        const std::uint8_t* memory = Bytes(surface);
        const std::int64_t pitch = inside.GetPitch();
        DWORD pixel = 0;
        if (LayoutOf(surface.GetFormat()) == V_YUV32) {
            std::memcpy(&pixel, memory + pitch * y + x * sizeof pixel, sizeof pixel);
        } else {
            // The V plane follows the full Y plane and the U plane follows V, both with half the
            // pitch and half the rows. An odd height rounds up, so 3 rows of Y go with 2 rows of
            // each chroma plane.
            const std::uint8_t* v = memory + pitch * surface.GetSizeY() + pitch / 2 * (y / 2) + x / 2;
            const std::uint8_t* u = v + pitch / 2 * ((surface.GetSizeY() + 1) / 2);
            pixel = memory[pitch * y + x] << 16 | *u << 8 | *v;
        }
        inside.Unlock();
        // The fourth byte of a packed pixel carries none of Y, U or V, so it is masked out of the
        // comparison.
        return pixel & 0xFFFFFF;
    }

    // The caller owns the keying. Several tests pass the pointer of a temporary, which is gone
    // when that statement ends.
    std::unique_ptr<VDirectXKeying> Keying(KeyingMode mode, std::uint64_t color = 0) const {
        auto keying = std::make_unique<VDirectXKeying>(*display_);
        EXPECT_EQ(keying->SetKeyingColor(mode, color), Ok);
        return keying;
    }
};

TEST_F(Drawing, ClearWritesTheColourInTheSurfacesLayout) {
    constexpr SurfaceAttribute kOwnYuv = kInVideoMemory | V_PACKED | V_YUV32;
    // A plain value counts as grey by its low byte: 0x1280 gives 0x808080, and 0x80 at 16 bits
    // gives 0x8410, that is 0x10, 0x20 and 0x10 in fields of 5, 6 and 5 bits. 0x40332211 is split
    // into red 0x11, green 0x22 and blue 0x33 instead.
    const std::tuple<SurfaceAttribute, std::uint64_t, std::uint32_t> cases[] = {
        {kInVideoMemory | kBgr32, kHostBlue, 0x0000FF},
        {kInSystemMemory | kBgr32, 0x1280, 0x808080},
        {kInSystemMemory | V_PACKED | V_BGR24, 0x40332211, 0x112233},
        {kInSystemMemory | kRgb16, kHostRed, 0xF800},
        {kInVideoMemory | kRgb16, 0x80, 0x8410},
        {kInSystemMemory | kRgb15, kHostRed, 0x7C00},
        {kInSystemMemory | kMono8, 0x5A, 0x5A},
    };
    // Column 15 of row 7 is the far corner of a 16 by 8 surface, so a fill that stops short is
    // noticed.
    for (const auto& [attribute, color, pixel] : cases)
        EXPECT_EQ(Pixel(*MakeFilled(attribute, color), 15, 7), pixel) << std::hex << attribute;

    // The maker's format lies in an RGB surface underneath; a grey underlay is a real YV12 surface, which the adapter
    // fills itself.
    const std::tuple<SurfaceAttribute, std::uint64_t, DWORD> yuvCases[] = {
        {kOwnYuv, 0x10, 0x108080},     {kOwnYuv, 0x40808080, 0x7F8080},      {kOwnYuv, 0x40FFFFFF, 0xFF8080},
        {kOwnYuv, kHostRed, 0x4C54FF}, {kUnderlay | kMono8, 0x5A, 0x5A8080}, {kUnderlay | kMono8, 0x40332211, 0x338080},
    };
    for (const auto& [attribute, color, fill] : yuvCases) {
        const Surface surface = Make(attribute);
        EXPECT_EQ(Clear(*surface, color), Ok) << std::hex << color;
        EXPECT_EQ(Last(DDrawCall::Blt).color, fill) << std::hex << color;
        EXPECT_EQ(YuvPixel(*surface, 15, 7), fill) << std::hex << color;
    }
    // The right and bottom edges are exclusive, so columns 3 to 5 of rows 2 and 3 change and the
    // four neighbours just outside keep 0x10. Chroma is shared by blocks of 2 by 2 pixels, but it
    // is 0x80 on both sides of the odd left edge, so Y alone tells the areas apart.
    const Surface underlay = MakeFilled(kUnderlay | kMono8, 0x10);
    EXPECT_EQ(Clear(*underlay, 0x5A, DisplayRect{3, 2, 6, 4}), Ok);
    for (const auto& [x, y, fill] : {std::tuple(3, 2, 0x5A8080),
                                     {5, 3, 0x5A8080},
                                     {2, 2, 0x108080},
                                     {6, 3, 0x108080},
                                     {4, 4, 0x108080},
                                     {4, 1, 0x108080}})
        EXPECT_EQ(YuvPixel(*underlay, x, y), static_cast<DWORD>(fill)) << x << ", " << y;
    EXPECT_EQ(Clear(*Make(kInVideoMemory | V_PACKED | V_YUV16_UYVY), 0), NotAvailable);
    EXPECT_EQ(Clear(*Make(kInSystemMemory | V_PLANAR | V_MONO16), 0), NotAvailable);
}

// The library clears no 16-bit YUV surface, but what the adapter does for one is shown through DirectDraw itself.
TEST_F(Drawing, TheAdapterFillsPackedYuvInPairs) {
    // The rows show five pixels after columns 1 to 3 were filled with Y 0xFF, U 0x40, V 0x60. An
    // even pixel carries U and an odd one V, so the half-covered first pair keeps its old U of
    // 0x80 but gets the new V of 0x60. The second layout is the same with the bytes of each pair
    // swapped.
    const std::pair<SurfaceAttribute, std::vector<std::uint8_t>> cases[] = {
        {V_YUV16_YUYV, {0x10, 0x80, 0xFF, 0x60, 0xFF, 0x40, 0xFF, 0x60, 0x10, 0x80}},
        {V_YUV16_UYVY, {0x80, 0x10, 0x60, 0xFF, 0x40, 0xFF, 0x60, 0xFF, 0x80, 0x10}},
    };
    for (const auto& [layout, row] : cases) {
        const Surface surface = Make(kInVideoMemory | V_PACKED | layout);
        IDirectDrawSurface& real = *Inside(surface).GetDDrawSurface();
        DDBLTFX effects{};
        effects.dwSize = sizeof effects;
        effects.dwFillColor = 0x108080;
        EXPECT_EQ(real.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects), DD_OK);
        RECT oddEdges{1, 1, 4, 2};
        effects.dwFillColor = 0xFF4060;
        // Emptied between the two fills, so that the checks below see the odd-edged one alone.
        sim::ClearDDrawLog();
        EXPECT_EQ(real.Blt(&oddEdges, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects), DD_OK);
        EXPECT_EQ(Last(DDrawCall::Blt).rect, oddEdges);
        EXPECT_TRUE(sim::DDrawLog(DDrawCall::Lock).empty());

        // This lock comes after the check for an empty Lock log, since it would be logged itself.
        ASSERT_EQ(Inside(surface).Lock(nullptr, lock_flag::kReadOnly), Ok);
        const std::uint8_t* second = Bytes(*surface) + Inside(surface).GetPitch();
        EXPECT_EQ(std::vector(second, second + row.size()), row) << std::hex << layout;
        Inside(surface).Unlock();
    }
}

TEST_F(Drawing, ASubSurfaceChangesOnlyItsOwnArea) {
    const Surface root = Canvas();
    // The size is cut to what the parent has left: 6 - 3 = 3 columns and 3 - 1 = 2 rows.
    const Surface part = root->CreateSubSurface(3, 1, 100, 100);
    EXPECT_EQ(Clear(*part, kHostRed), Ok);
    // Rectangles count from the sub-surface's own corner, so this one hits column 4, row 2 of the
    // root. A rectangle that leaves the area is refused as a whole, not clipped, which is why no
    // blue shows up below.
    EXPECT_EQ(Clear(*part, kHostGreen, DisplayRect{1, 1, 2, 2}), Ok);
    EXPECT_EQ(Clear(*part, kHostBlue, DisplayRect{-1, 0, 2, 2}), BadParameter2);
    EXPECT_EQ(Clear(*part, kHostBlue, DisplayRect{0, 0, 4, 2}), BadParameter2);
    EXPECT_EQ(Picture(*root), "......\n...RRR\n...RGR\n");

    // Column 5 plus width 2 makes 7, beyond the root's 6, so the width is the parameter blamed and
    // the area stays where it was.
    EXPECT_EQ(part->ChildMove(5, 0, 2, 1), BadParameter3);
    EXPECT_EQ(Picture(*part), "RRR\nRGR\n");
    // Moving changes which pixels the sub-surface covers and carries none along: the red and green
    // stay behind and the next fill lands at the new place.
    EXPECT_EQ(part->ChildMove(0, 0, 2, 1), Ok);
    EXPECT_EQ(Clear(*part, kHostBlue), Ok);
    EXPECT_EQ(Picture(*root), "BB....\n...RRR\n...RGR\n");
    EXPECT_EQ(root->ChildMove(0, 0, 1, 1), NoObject);
}

TEST_F(Drawing, ASubSurfaceStartsAtItsFirstPixel) {
    for (const auto& [pixels, bytes] : {std::pair(kMono8, 1), {kRgb16, 2}, {kBgr32, 4}}) {
        const Surface root = Make(kInSystemMemory | pixels, 16, 8);
        // The root is locked first because a fresh surface has no address to compare with.
        ASSERT_EQ(Inside(root).Lock(nullptr, 0), Ok);
        const Surface part = root->CreateSubSurface(5, 2, 100, 3);
        // Two rows down and five pixels along: at 2 bytes a pixel that is two pitches plus 10
        // bytes. The pitch remains the root's, although a row of the part has just 11 pixels.
        EXPECT_EQ(Bytes(*part), Bytes(*root) + 2 * root->GetPitch() + 5 * bytes);
        EXPECT_EQ(part->GetSizeX(), 11);
        EXPECT_EQ(part->GetSizeY(), 3);
        EXPECT_EQ(part->GetPitch(), root->GetPitch());
        Inside(root).Unlock();
    }
}

TEST_F(Drawing, ASubSurfaceMustStartInsideItsParent) {
    Surface root = Make(kInSystemMemory | kBgr32);
    // A refused sub-surface still comes back as an object, and its status names the parameter at
    // fault: 1 for x, 2 for y, 3 for the width.
    EXPECT_EQ(root->CreateSubSurface(16, 0, 1, 1)->GetStatus(), BadParameter1);
    EXPECT_EQ(root->CreateSubSurface(0, -1, 1, 1)->GetStatus(), BadParameter2);
    EXPECT_EQ(root->CreateSubSurface(0, 0, -1, 1)->GetStatus(), BadParameter3);
    EXPECT_TRUE(root->CreateSubSurface(0, 0, 16, 8)->HasDeviceContext());

    const Surface part = root->CreateSubSurface(4, 2, 2, 2);
    EXPECT_EQ(part->GetSurfaceAddress(), 0u);
    // The root goes first on purpose. Its sub-surface outlives it and must become invalid and drop
    // its parent rather than keep a dangling pointer.
    root.reset();
    EXPECT_FALSE(part->Valid());
    EXPECT_EQ(part->GetParent(), nullptr);
}

TEST_F(Drawing, CopyIsOneBlitBetweenTheRectangles) {
    const Surface source = Canvas();
    Clear(*source, kHostRed, DisplayRect{2, 1, 3, 2});
    Clear(*source, kHostGreen, DisplayRect{3, 1, 4, 2});
    const Surface destination = Canvas(kInVideoMemory | kBgr32);
    sim::ClearDDrawLog();

    // Two pixels, red and green, are stretched to 4 by 2, so each becomes a block of 2 by 2. The
    // source in system memory is page-locked for the blit and unlocked once afterwards.
    EXPECT_EQ(Copy(*source->CreateSubSurface(2, 1, 2, 1), *destination, {}, DisplayRect{1, 0, 5, 2}), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Blt).size(), 1u);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageLock).size(), 1u);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageUnlock).size(), 1u);
    EXPECT_EQ(Copy(*source, *destination->CreateSubSurface(4, 2, 2, 1), DisplayRect{2, 1, 4, 2}), Ok);
    EXPECT_EQ(Picture(*destination), ".RRGG.\n.RRGG.\n....RG\n");
}

TEST_F(Drawing, CopyRefusesWhatCannotWork) {
    const Surface source = Canvas();
    const Surface destination = Canvas(kInVideoMemory | kBgr32);
    // Left equals right here, and an empty source rectangle is refused rather than taken as
    // nothing to do. The next one is 7 wide on a 6 wide surface.
    EXPECT_EQ(Copy(*source, *destination, DisplayRect{2, 0, 2, 1}), BadParameter2);
    EXPECT_EQ(Copy(*source, *destination, {}, DisplayRect{0, 0, 7, 1}), BadParameter3);
    EXPECT_EQ(Copy(*Make(kInSystemMemory | V_PLANAR | V_MONO16), *destination), NotAvailable);
    EXPECT_EQ(Copy(*Make(V_IMAGE), *destination), NoObject);
    {
        const HeldByAnotherThread busy(*destination);
        EXPECT_EQ(Copy(*source, *destination), LockFailed);
        EXPECT_EQ(Clear(*destination, 0), LockFailed);
        // The copy failed on its destination, so the source must have been given back.
        EXPECT_EQ(source->WaitForAccess(), SurfaceAccess::Free);
    }

    const std::pair<HRESULT, DisplayStatus> results[] = {{DDERR_NOSTRETCHHW, NotAvailable},
                                                         {DDERR_INVALIDRECT, InvalidArgument},
                                                         {DDERR_SURFACELOST, Lost},
                                                         {E_FAIL, DisplayStatus::Failed}};
    for (const auto& [result, status] : results) {
        // A planted failure hits one call unless told otherwise, so it is set anew for each
        // result.
        sim::FailDDrawCall(DDrawCall::Blt, result);
        EXPECT_EQ(Copy(*source, *destination), status);
    }

    display_->GetCaps().GetCapsImplementation()->SetVendorId(0x1234);
    EXPECT_EQ(Copy(*Make(kInVideoMemory | kMono8), *destination), NotAvailable);
}

TEST_F(Drawing, WaitsForTheBlitUnlessToldNotTo) {
    const Surface surface = Canvas();
    sim::ClearDDrawLog();
    // The first three status queries answer that the blit is still drawing.
    sim::FailDDrawCall(DDrawCall::GetBltStatus, DDERR_WASSTILLDRAWING, {0, 3});
    EXPECT_EQ(Object().Clear(*surface, 0, nullptr, true), Ok);
    // The flags are DDBLT_WAIT, DDBLT_COLORFILL and DDBLT_ASYNC. The waiting fill after it polls
    // through three refusals and one success, which makes the 4 queries counted below.
    EXPECT_EQ(Last(DDrawCall::Blt).flags, 0x1000600u);
    EXPECT_EQ(Clear(*surface, 0), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::GetBltStatus).size(), 4u);

    // Any answer other than still drawing must end the polling, or this lasting failure would keep
    // the call in its loop.
    sim::FailDDrawCall(DDrawCall::GetBltStatus, DDERR_SURFACELOST, kForEver);
    EXPECT_EQ(Clear(*surface, 0), Lost);
}

TEST_F(Drawing, OnlyDirectDraw7BlitsAsynchronously) {
    // The fixture's display is opened again with the older interface, so the surfaces have to be
    // made after this.
    Open(DirectXVersion::DirectDraw);
    const Surface source = Canvas();
    const Surface destination = Canvas();
    sim::ClearDDrawLog();
    EXPECT_EQ(Object().Clear(*destination, 0, nullptr, true), Ok);
    EXPECT_EQ(Copy(*source, *destination, {}, {}, {.asynchronous = true}), Ok);
    const auto blits = sim::DDrawLog(DDrawCall::Blt);
    ASSERT_EQ(blits.size(), 2u);
    // The request for an asynchronous blit is dropped without an error: DDBLT_ASYNC is missing
    // from both calls, and the status is not polled either.
    EXPECT_EQ(blits[0].flags, DWORD{DDBLT_WAIT | DDBLT_COLORFILL});
    EXPECT_EQ(blits[1].flags, DWORD{DDBLT_WAIT});
    EXPECT_THAT(sim::DDrawLog(DDrawCall::GetBltStatus), testing::IsEmpty());
}

TEST_F(Drawing, AKeyedCopyKeepsTheKeyedPixels) {
    const auto keying = Keying(KeyingMode::Color, kHostRed);
    EXPECT_EQ(keying->GetKeyingImplementation()->GetKeyColor(), kHostRed);
    // The key's pixel value can be worked out or found by drawing, and both ways must match the
    // same source pixels in every layout listed.
    for (const int matchByDrawing : {0, 1}) {
        Configure(L"KeyingColorMatch", matchByDrawing);
        for (const SurfaceAttribute pixels : {kBgr32, kRgb16, kRgb15}) {
            SCOPED_TRACE(testing::Message() << std::hex << pixels << " " << matchByDrawing);
            const Surface source = MakeFilled(kInSystemMemory | pixels, kHostGreen);
            Clear(*source, kHostRed, DisplayRect{1, 0, 2, 1});
            const Surface destination = MakeFilled(kInSystemMemory | pixels, kHostBlue);
            // The expected values are read before the copy, so they are already in the layout
            // under test. The red pixel at column 1 is skipped and leaves the destination blue.
            const std::uint32_t green = Pixel(*source, 0, 0);
            const std::uint32_t blue = Pixel(*destination, 0, 0);

            EXPECT_EQ(Copy(*source, *destination, {}, {}, {.keyed = true, .keying = keying.get()}), Ok);
            EXPECT_EQ(Pixel(*destination, 0, 0), green);
            EXPECT_EQ(Pixel(*destination, 1, 0), blue);
        }
    }
}

TEST_F(Drawing, TheKeyingModeDecidesWhatIsCopied) {
    const Surface source = MakeFilled(kInSystemMemory | kBgr32, kHostRed);
    // Tells whether the red source reached a black destination. The keying can come from the
    // destination's association, from the options, or from neither.
    const auto copies = [&](const VDirectXKeying* associated, const CopyOptions& options) {
        const Surface destination = Canvas();
        destination->AssociateKeying(associated);
        EXPECT_EQ(Copy(*source, *destination, {}, {}, options), Ok);
        return Pixel(*destination, 0, 0) != 0;
    };
    const auto off = Keying(KeyingMode::Off);
    const auto red = Keying(KeyingMode::Color, kHostRed);

    // With keying off a keyed copy brings nothing over, and an unkeyed copy ignores the keying.
    // Without one in the options the destination's own applies, and with none at all the copy is a
    // plain one.
    EXPECT_FALSE(copies(nullptr, {.keyed = true, .keying = off.get()}));
    EXPECT_TRUE(copies(nullptr, {.keyed = false, .keying = off.get()}));
    EXPECT_FALSE(copies(red.get(), {.keyed = true}));
    EXPECT_TRUE(copies(nullptr, {.keyed = true}));
    EXPECT_EQ(red->SetKeyingColor(KeyingMode{4}, 0), DisplayStatus::Failed);
    red->Invalidate();
    EXPECT_EQ(Copy(*source, *source, {}, {}, {.keying = red.get()}), InvalidKeying);
}

TEST_F(Drawing, AnUnderlayIsShownThroughItsKey) {
    const Surface underlay = Make(kUnderlay | kBgr32);
    const DisplayRect from = {0, 0, 8, 8};
    const DisplayRect to = {10, 20, 26, 36};
    const auto show = [&](bool visible) {
        EXPECT_EQ(Inside(underlay).Blit(&from, &to, visible), Ok);
        return Last(DDrawCall::UpdateOverlay);
    };

    EXPECT_EQ(show(false).flags, DWORD{DDOVER_HIDE});
    // While the underlay is hidden this succeeds without a call to DirectDraw.
    EXPECT_EQ(underlay->UpdateUnderlayCurrentPosition(), Ok);
    EXPECT_THAT(sim::DDrawLog(DDrawCall::SetOverlayPosition), testing::IsEmpty());

    // The key is set through a sub-surface but reaches the underlay itself. Both the sub-surface
    // and the keying end with this statement, so the flags and colour checked below come from what
    // the underlay took over.
    EXPECT_EQ(underlay->CreateSubSurface(0, 0, 4, 4)->AssociateKeying(Keying(KeyingMode::Color, 0x40332211).get()), Ok);
    EXPECT_EQ(Last(DDrawCall::SetColorKey).color, 0x112233u);
    const auto shown = show(true);
    EXPECT_EQ(shown.flags, DWORD{DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE});
    EXPECT_EQ(shown.color, 0x112233u);
    EXPECT_EQ(shown.sourceRect, from.ToRect());
    EXPECT_EQ(shown.rect, to.ToRect());
    EXPECT_EQ(Inside(underlay).SetUnderlayPosition(5, 6), Ok);
    EXPECT_EQ(underlay->UpdateUnderlayCurrentPosition(), Ok);
    // One call comes from setting the position and one from the update after it.
    EXPECT_EQ(sim::DDrawLog(DDrawCall::SetOverlayPosition).size(), 2u);

    // Hidden mode wins over the request to be visible.
    underlay->AssociateKeying(Keying(KeyingMode::Hidden).get());
    EXPECT_EQ(show(true).flags, DWORD{DDOVER_HIDE});
    EXPECT_EQ(Inside(Canvas()).Blit(&from, &to, true), NotAvailable);

    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_NOOVERLAYHW);
    EXPECT_EQ(Inside(Make(kUnderlay | kBgr32)).SetUnderlayPosition(5, 6), NoObject);
}

TEST_F(Drawing, AnUnderlayLeftWithoutKeyingKeepsItsKey) {
    const Surface underlay = Make(kUnderlay | kBgr32);
    ASSERT_EQ(underlay->AssociateKeying(Keying(KeyingMode::Color, kHostRed).get()), Ok);
    sim::ClearDDrawLog();
    EXPECT_EQ(underlay->AssociateKeying(nullptr), Ok);
    // Taking the keying away sends no new key, so the old one stays in the DirectDraw surface and
    // is simply not used when showing.
    EXPECT_THAT(sim::DDrawLog(DDrawCall::SetColorKey), testing::IsEmpty());

    DDCOLORKEY key{};
    ASSERT_EQ(Inside(underlay).GetDDrawSurface()->GetColorKey(DDCKEY_DESTOVERLAY, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0xFF0000u);
    // Without its keying the underlay is shown whole.
    EXPECT_EQ(Inside(underlay).Blit(nullptr, nullptr, true), Ok);
    EXPECT_EQ(Last(DDrawCall::UpdateOverlay).flags, DWORD{DDOVER_SHOW});
}

TEST_F(Drawing, AnUnderlaysKeyIsAPixelOfThePrimarySurface) {
    for (const auto& [bits, key] : {std::pair<DWORD, DWORD>(16, 0xF800), {8, 0xFF}, {24, 0xFF0000}}) {
        sim::SetAdapterSettings({.primaryBits = bits});
        // The primary surface has to be made anew before its changed depth counts. The underlay is
        // kBgr32 throughout, yet red becomes 0xF800 on a 16-bit primary.
        ASSERT_EQ(Object().UpdatePrimarySurface(), Ok);
        Make(kUnderlay | kBgr32)->AssociateKeying(Keying(KeyingMode::Color, kHostRed).get());
        EXPECT_EQ(Last(DDrawCall::SetColorKey).color, key);
    }
}

TEST_F(Drawing, ALookupTableBecomesThePalette) {
    Open(DirectXVersion::DirectDraw4);
    LutEntries entries{};
    entries[7] = {1, 2, 3, 0};
    auto table = std::make_unique<VDirectXLut>(*display_, entries);
    const Surface surface = Make(kInSystemMemory | kMono8);
    // Reads the palette back from DirectDraw. The entry starts as zero, so a surface without a
    // palette answers 0, as does one whose blue is 0.
    const auto entry7 = [&] {
        ComPtr<IDirectDrawPalette> palette;
        PALETTEENTRY entry{};
        if (SUCCEEDED(Inside(surface).GetDDrawSurface()->GetPalette(palette.GetAddressOf())))
            palette->GetEntries(0, 7, 1, &entry);
        return entry.peBlue;
    };

    EXPECT_EQ(surface->AssociateLut(table.get()), Ok);
    EXPECT_EQ(entry7(), 3);
    EXPECT_EQ(Copy(*surface, *Canvas()), NotAvailable);
    EXPECT_EQ(Inside(Canvas()).AssociatePalette(table.get()), NotAvailable);

    // This surface dies while still associated, so the table must have forgotten it before it is
    // destroyed itself.
    Make(kInSystemMemory | kMono8)->AssociateLut(table.get());
    table.reset();
    EXPECT_EQ(surface->GetLut(), nullptr);
    EXPECT_EQ(entry7(), 0);
}

} // namespace
} // namespace test
