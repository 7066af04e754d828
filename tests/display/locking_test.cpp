/*
 * Checks who may hold a surface, when DirectDraw is really locked, and which addresses are valid
 * meanwhile. Three ways in are covered: plain Lock and Unlock, device contexts, and holds taken
 * with WaitLock or BeginAccess and given back with EndAccess. A root and its sub-surfaces share
 * one state, so tests often take through one and release through the other. Other users are played
 * by real threads, and the simulation's logs show which calls reached DirectDraw and which
 * addresses the host was told.
 */
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using enum LockKind;
using enum LockLevel;
using testing::ElementsAre;

// Runs the action to its end before returning, so the steps of a test stay in order although the
// threads differ.
template <typename Action>
auto OnAnotherThread(Action action) {
    return std::async(std::launch::async, action).get();
}

class Locking : public DirectDraw7Test {
protected:
    void SetUp() override {
        // The base opens the display that Make needs. The log is emptied after the surface is
        // made, so that the tests count their own calls alone.
        DirectDraw7Test::SetUp();
        surface_ = Make(kInVideoMemory | kBgr32);
        sim::ClearDDrawLog();
        sim::RecordHostControls(true);
    }

    VDDrawBaseSurface& Root() const { return Inside(surface_); }

    // The values given to the host for one kind of control, in the order they were sent.
    static std::vector<std::uint64_t> Told(std::int64_t type) {
        std::vector<std::uint64_t> values;
        for (const auto& control : sim::HostControlLog(type))
            values.push_back(control.value);
        return values;
    }

    Surface surface_;
    VyxBuffer buffer_ = AllocBuffer();
};

TEST_F(Locking, OneUnlockEndsAnyNumberOfLocks) {
    EXPECT_EQ(Root().Lock(nullptr, lock_flag::kDoNotWait | lock_flag::kWriteOnly), Ok);
    // The second lock comes from another thread and joins the first without a DirectDraw call, so
    // the flags logged are still those of the first. The single Unlock then ends both.
    EXPECT_EQ(OnAnotherThread([&] { return Root().Lock(nullptr, 0); }), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Lock).size(), 1u);
    EXPECT_EQ(Last(DDrawCall::Lock).flags, DWORD{DDLOCK_DONOTWAIT | DDLOCK_WRITEONLY});
    EXPECT_EQ(Root().Unlock(), Ok);
    EXPECT_EQ(surface_->WaitForAccess(), SurfaceAccess::Free);

    Open(DirectXVersion::DirectDraw4);
    EXPECT_EQ(Inside(Make(kInVideoMemory | kBgr32)).Lock(nullptr, lock_flag::kDoNotWait), NotAvailable);
}

TEST_F(Locking, ALockedRectangleLeavesSubSurfacesWhereTheyAre) {
    const Surface part = surface_->CreateSubSurface(4, 2, 8, 4);
    DisplayRect rect = {1, 1, 3, 3};
    ASSERT_EQ(Inside(part).Lock(&rect, 0), Ok);
    // The rectangle counts from the part, which starts at column 4, row 2: {1, 1, 3, 3} becomes
    // {5, 3, 7, 5} on the root.
    EXPECT_EQ(Last(DDrawCall::Lock).rect, (RECT{5, 3, 7, 5}));
    // DirectDraw returns the address of the locked rectangle's first pixel, and the root reports
    // just that. The part's own start is placed so that its pixel 1, 1 falls on this address.
    EXPECT_EQ(Bytes(*part) + Inside(part).GetOffset(1, 1), Bytes(*surface_));
    EXPECT_EQ(Bytes(*part->CreateSubSurface(1, 1, 1, 1)), Bytes(*surface_));
}

TEST_F(Locking, AMappableSurfaceForgetsItsAddressesOnUnlock) {
    Configure(L"AllocVideoSurfaceMappable", 1);
    const Surface root = Make(kInVideoMemory | kBgr32);
    const Surface part = root->CreateSubSurface(4, 2, 8, 4);
    // The host's answer is replaced by a fixed physical address, which the sub-surface must shift
    // by two rows and 4 pixels of 4 bytes, hence the 16.
    sim::OverrideHostInquire(V_INTERNAL_HOST, V_ADDRESS_TO_PHYSICAL,
                             [](void* address) { return *static_cast<std::int64_t*>(address) = 0x70000; });

    ASSERT_EQ(Inside(part).Lock(nullptr, 0), Ok);
    EXPECT_EQ(part->GetPhysicalAddress(), 0x70000u + 2 * root->GetPitch() + 16);
    EXPECT_EQ(Inside(part).Unlock(), Ok);
    EXPECT_EQ(part->GetSurfaceAddress(), 0u);
    EXPECT_EQ(part->GetPhysicalAddress(), 0u);

    // Set on the part, the choice holds for the root.
    EXPECT_EQ(part->SetUnmapOnUnlock(false), Ok);
    EXPECT_FALSE(root->IsUnmapOnUnlock());
}

TEST_F(Locking, ALostSurfaceRefusesUntilItIsRestored) {
    sim::LoseSurfaces();
    EXPECT_TRUE(surface_->IsLost());
    EXPECT_EQ(Root().Lock(nullptr, 0), Lost);
    EXPECT_EQ(surface_->Update(), Lost);
    // One refusal is planted, so the second attempt gets through.
    sim::FailDDrawCall(DDrawCall::Restore, DDERR_IMPLICITLYCREATED);
    EXPECT_EQ(surface_->Restore(), ImplicitlyCreated);
    EXPECT_EQ(surface_->Restore(), Ok);

    // Twice still drawing, then success: the update has to try again instead of giving up.
    sim::FailDDrawCall(DDrawCall::Lock, DDERR_WASSTILLDRAWING, {0, 2});
    EXPECT_NE(Root().UpdateSurfaceAddress(), 0u);
    sim::LoseSurfaces();
    // A loss met here makes the whole surface invalid, with LockFailed as its status.
    Root().UpdateSurfaceAddress();
    EXPECT_FALSE(surface_->Valid());
    EXPECT_EQ(surface_->GetStatus(), LockFailed);
}

TEST_F(Locking, OnlyALossCountsAsLost) {
    // Another error from DirectDraw does not count as a loss. Each planted result serves one call,
    // so the query after the loop sees the real state.
    for (const auto& [result, lost] : {std::pair(DDERR_GENERIC, false), {DDERR_SURFACELOST, true}}) {
        sim::FailDDrawCall(DDrawCall::IsLost, result);
        EXPECT_EQ(surface_->IsLost(), lost);
    }
    EXPECT_FALSE(surface_->IsLost());
}

TEST_F(Locking, ABusySurfaceKeepsItsAddress) {
    ASSERT_EQ(Root().Lock(nullptr, 0), Ok);
    // This surface keeps its address after Unlock, and that is the value reported while another
    // thread is working on it.
    const std::uint64_t address = surface_->GetSurfaceAddress();
    ASSERT_EQ(Root().Unlock(), Ok);
    sim::ClearDDrawLog();
    {
        const HeldByAnotherThread busy(*surface_);
        EXPECT_EQ(Root().UpdateSurfaceAddress(), address);
        EXPECT_EQ(Root().Lock(nullptr, 0), Ok);
    }
    EXPECT_THAT(sim::DDrawLog(DDrawCall::Lock), testing::IsEmpty());
    // With the other thread gone, the same question goes to DirectDraw again, which makes the one
    // lock counted below.
    EXPECT_EQ(Root().UpdateSurfaceAddress(), address);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Lock).size(), 1u);
}

TEST_F(Locking, TheAccessLockIsRecursiveAndSharedByTheTree) {
    const Surface part = surface_->CreateSubSurface(0, 0, 2, 2);
    // Asked from another thread, because a recursive lock lets its holder in again and would tell
    // nothing.
    const auto othersGetIt = [&] {
        return OnAnotherThread([&] { return surface_->WaitForAccess() == SurfaceAccess::Free; });
    };
    EXPECT_TRUE(Root().SetLockCount(true, 0));
    EXPECT_TRUE(Inside(part).SetLockCount(true, 0));
    // Two were taken, one through the root and one through the part, so one release leaves the
    // lock held.
    Root().SetLockCount(false, 0);
    EXPECT_FALSE(othersGetIt());
    Root().SetLockCount(false, 0);
    EXPECT_TRUE(othersGetIt());

    const TraceRecorder trace;
    // One release too many must be reported in the trace.
    Root().SetLockCount(false, 0);
    EXPECT_TRUE(trace.Saw(L"Lock count can't be negative"));
}

TEST_F(Locking, TheTreeSharesOneDeviceContext) {
    const Surface part = surface_->CreateSubSurface(0, 0, 2, 2);
    const HDC context = surface_->GetDC();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(part->GetDC(), context);
    SetPixel(context, 3, 2, RGB(1, 2, 3));

    // A handle that is not the shared context is refused and does not count as a release. Two were
    // handed out, so the surface stays busy until the second genuine one.
    EXPECT_EQ(surface_->ReleaseDC(reinterpret_cast<HDC>(this)), BadParameter1);
    EXPECT_EQ(surface_->ReleaseDC(context), Ok);
    EXPECT_EQ(surface_->WaitForAccess(), SurfaceAccess::Busy);
    EXPECT_EQ(part->ReleaseDC(context), Ok);
    EXPECT_EQ(surface_->WaitForAccess(), SurfaceAccess::Free);
    EXPECT_EQ(Pixel(*surface_, 3, 2), 0x010203u);
}

TEST_F(Locking, ADeviceContextThatDirectDrawRefusesLeavesNoLock) {
    const Surface underlay = Make(kUnderlay | kBgr32);
    auto& primary = *Object().GetPrimarySurface();
    // One failure is for GetDC and one for the probe. A context of an underlay also occupies the
    // primary surface, so both are checked for a lock left behind.
    sim::FailDDrawCall(DDrawCall::GetDC, DDERR_GENERIC, {0, 2});
    EXPECT_EQ(underlay->GetDC(), nullptr);
    EXPECT_EQ(underlay->WaitForAccess(), SurfaceAccess::Free);
    EXPECT_EQ(primary.WaitForAccess(), SurfaceAccess::Free);
    EXPECT_FALSE(underlay->ProbeDeviceContext());

    const HDC context = underlay->GetDC();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(underlay->ReleaseDC(context), Ok);
    EXPECT_EQ(primary.WaitForAccess(), SurfaceAccess::Free);
}

TEST_F(Locking, TheKeyProbeNeedsBothDeviceContexts) {
    Configure(L"KeyingColorMatch", 1);
    const Surface surface = Make(kInSystemMemory | kRgb16);
    // The probe takes two contexts. Skipping 0 refuses the first, skipping 1 the second, and in
    // that case the first must be given back.
    for (const int skip : {0, 1}) {
        sim::FailDDrawCall(DDrawCall::GetDC, DDERR_GENERIC, {skip});
        std::uint64_t pixel = 0;
        EXPECT_EQ(Inside(surface).SetKeyingColor(RGB(255, 0, 0), pixel), DisplayStatus::Failed);
        EXPECT_EQ(surface->WaitForAccess(), SurfaceAccess::Free);
    }
}

TEST_F(Locking, ADeviceContextWaitsForALockWithoutBlockingItsEnd) {
    const ThisProgramsWaits waits;
    ASSERT_EQ(Root().Lock(nullptr, 0), Ok);
    auto probe = sim::StartCall([&] { return surface_->ProbeDeviceContext(); });
    EXPECT_TRUE(waits.KeepsWaiting(probe));
    // Unlock has to get through while the probe is waiting, so the waiting thread may hold nothing
    // that Unlock needs.
    EXPECT_EQ(Root().Unlock(), Ok);
    EXPECT_TRUE(probe.get());
}

TEST_F(Locking, TheKeyProbeGivesUpOnASurfaceInUse) {
    Configure(L"KeyingColorMatch", 1);
    const Surface surface = Make(kInSystemMemory | kRgb16);
    // Unlike the device context probe, this one fails at once instead of waiting for the other
    // thread.
    const HeldByAnotherThread busy(*surface);
    std::uint64_t pixel = 0;
    EXPECT_EQ(Inside(surface).SetKeyingColor(RGB(255, 0, 0), pixel), DisplayStatus::Failed);
}

TEST_F(Locking, FreeTakesBackAForgottenDeviceContext) {
    const Surface underlay = Make(kUnderlay | kBgr32);
    ASSERT_NE(underlay->GetDC(), nullptr);
    // A null handle releases nothing, so the primary is still occupied until Free gives the
    // context back.
    underlay->ReleaseDC(nullptr);
    underlay->ReleaseDC(nullptr);
    EXPECT_EQ(Object().GetPrimarySurface()->WaitForAccess(), SurfaceAccess::Busy);

    EXPECT_EQ(underlay->Free(), Ok);
    EXPECT_EQ(Object().GetPrimarySurface()->WaitForAccess(), SurfaceAccess::Free);
    EXPECT_EQ(Inside(underlay).WaitLock(buffer_, Host, Read), NoDisplayObject);
    EXPECT_EQ(underlay->Free(), NotInTable);
}

TEST_F(Locking, TwoReadersShareOneMapAndAWriterIsRefused) {
    const Surface part = surface_->CreateSubSurface(4, 2, 2, 2);
    ASSERT_EQ(Root().WaitLock(buffer_, Default, Read), Ok);
    const std::uint64_t address = surface_->GetSurfaceAddress();
    EXPECT_EQ(Root().GetLockFlags(), 9u);
    EXPECT_TRUE(OnAnotherThread([&] { return Inside(part).BeginAccess(buffer_, Host, Read); }));
    // Reading is shared, but a writer or a different kind of use is turned away while the map
    // stands. The same holds for the thread that already reads, which cannot turn its hold into a
    // writing one.
    EXPECT_FALSE(OnAnotherThread([&] { return Root().BeginAccess(buffer_, Host, Write); }));
    EXPECT_FALSE(OnAnotherThread([&] { return Root().BeginAccess(buffer_, Gpu, Read); }));
    EXPECT_EQ(Root().WaitLock(buffer_, Host, Write), LockFailed);
    EXPECT_EQ(Root().WaitLock(buffer_, Gpu, Read), LockFailed);

    // A hold taken through the root or the part counts for the tree: two were granted, so two ends
    // succeed and the third fails.
    EXPECT_EQ(Inside(part).EndAccess(buffer_), Ok);
    EXPECT_TRUE(Root().IsLockedRW());
    EXPECT_EQ(Root().EndAccess(buffer_), Ok);
    EXPECT_EQ(Root().EndAccess(buffer_), UnlockFailed);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::Lock).size(), 1u);
    // DDLOCK_NOSYSLOCK, DDLOCK_READONLY and DDLOCK_WAIT.
    EXPECT_EQ(Last(DDrawCall::Lock).flags, 0x811u);
    // The host hears the address when the map begins and 0 when the last hold ends, not once per
    // reader.
    EXPECT_THAT(Told(V_SURFACE_ADDRESS), ElementsAre(address, 0));
    EXPECT_THAT(Told(V_SURFACE_PHYSICAL_ADDRESS), ElementsAre(address, 0));
}

TEST_F(Locking, ASubSurfaceHeldByItselfIsMappedAtItsPixelAndAfterwardsLiesInItsRootAgain) {
    // One lock and unlock gives the root an address, from which the part's can be worked out.
    ASSERT_EQ(Root().Lock(nullptr, 0), Ok);
    ASSERT_EQ(Root().Unlock(), Ok);
    const Surface part = surface_->CreateSubSurface(4, 2, 8, 4);
    const std::uint64_t inRoot = surface_->GetSurfaceAddress() + 2 * surface_->GetPitch() + 4 * sizeof(std::uint32_t);
    ASSERT_EQ(part->GetSurfaceAddress(), inRoot);

    ASSERT_EQ(Inside(part).WaitLock(buffer_, Host, ReadWrite), Ok);
    EXPECT_EQ(part->GetSurfaceAddress(), inRoot);
    EXPECT_EQ(Inside(part).EndAccess(buffer_), Ok);
    // The host is told the part's first pixel, not the start of the root.
    EXPECT_THAT(Told(V_SURFACE_ADDRESS), ElementsAre(inRoot, 0));
    EXPECT_THAT(Told(V_SURFACE_PHYSICAL_ADDRESS), ElementsAre(inRoot, 0));
    EXPECT_EQ(part->GetSurfaceAddress(), inRoot);
}

TEST_F(Locking, AReaderJoinsAWriteHoldOnlyWhenThatReads) {
    ASSERT_EQ(Root().WaitLock(buffer_, Gpu, ReadWrite), Ok);
    // The hold reads as well as writes, so a reader of the same kind may join it.
    EXPECT_TRUE(OnAnotherThread([&] { return Root().BeginAccess(buffer_, Gpu, Read); }));
    EXPECT_EQ(Root().GetLockFlags(), 19u);
    EXPECT_TRUE(Root().IsLockedRWWithGPUAccess());
    Root().EndAccess(buffer_);
    Root().EndAccess(buffer_);
    // Holds for the GPU never mapped the surface, so there is nothing to unlock.
    EXPECT_THAT(sim::DDrawLog(DDrawCall::Unlock), testing::IsEmpty());

    ASSERT_EQ(Root().WaitLock(buffer_, Gpu, Write), Ok);
    // Against a hold that only writes, a request of the same kind fails at once, while the
    // RenderTarget one below waits until the hold ends.
    EXPECT_EQ(Root().WaitLock(buffer_, Gpu, Read), LockFailed);
    EXPECT_EQ(Root().WaitLock(buffer_, Gpu, ReadWrite), LockFailed);
    const ThisProgramsWaits waits;
    auto reader = sim::StartCall([&] { return Root().WaitLock(buffer_, RenderTarget, Read); });
    EXPECT_TRUE(waits.KeepsWaiting(reader));
    Root().EndAccess(buffer_);
    EXPECT_EQ(reader.get(), Ok);
    EXPECT_EQ(Root().GetLockFlags(), 5u);
}

TEST_F(Locking, AHoldThatWasNotTakenIsNoSuccess) {
    EXPECT_EQ(Root().WaitLock(buffer_, LockKind{64}, Read), LockFailed);
    // One failure is for WaitLock and one for BeginAccess. Neither may leave a hold counted, or
    // the check of IsLockedRW would fail.
    sim::FailDDrawCall(DDrawCall::Lock, E_FAIL, {0, 2});
    EXPECT_EQ(Root().WaitLock(buffer_, Host, Write), LockFailed);
    EXPECT_FALSE(Root().BeginAccess(buffer_, Host, Read));
    EXPECT_FALSE(Root().IsLockedRW());
    EXPECT_TRUE(Root().BeginAccess(buffer_, Host, Read));
    EXPECT_EQ(Root().EndAccess(buffer_), Ok);
}

TEST_F(Locking, AFailedMappingLeavesAnotherUsersLockAlone) {
    ASSERT_EQ(Root().Lock(nullptr, 0), Ok);
    // The mapping fails because the surface is already locked. Cleaning up must not undo that
    // lock, so the address and the later Unlock still work.
    EXPECT_EQ(Root().WaitLock(buffer_, Host, Read), LockFailed);
    EXPECT_NE(surface_->GetSurfaceAddress(), 0u);
    EXPECT_EQ(Root().Unlock(), Ok);
    EXPECT_EQ(surface_->WaitForAccess(), SurfaceAccess::Free);
}

using Flicker = DirectDrawTest;

// Needs a process of its own: the first surface reads the setting for good.
TEST_F(Flicker, OnlyTheCentreOfThePrimarySurfaceIsLocked) {
    // Set before the display is opened, since the setting is read with the first surface.
    Configure(L"RemoveFlickerOnWinDesktopGadget", 1, L"Display");
    Open();
    VDirectXSurface& primary = *Object().GetPrimarySurface();
    ASSERT_EQ(Clear(primary, kHostGreen, DisplayRect{2, 1, 3, 2}), Ok);

    EXPECT_EQ(Pixel(primary, 2, 1), 0xFF00u);
    // The lock covers 10 by 10 pixels in the middle: on a primary of 640 by 480 that would be
    // {315, 235, 325, 245}. The pixel at 2, 1 lies outside and still reads correctly.
    EXPECT_EQ(Last(DDrawCall::Lock).rect,
              DisplayRect::At(primary.GetSizeX() / 2 - 5, primary.GetSizeY() / 2 - 5, 10, 10).ToRect());
    Make(kInVideoMemory | kBgr32, 640, 480);
    // Another surface is locked whole, without a rectangle, so the setting affects the primary
    // alone here.
    EXPECT_EQ(Last(DDrawCall::Lock).rect, std::nullopt);
}

} // namespace
} // namespace test
