/*
 * Exercises the DirectDraw object and surface classes level by level, where each level builds on
 * the one below. Some tests open the display at a given level and compare results or traces;
 * others cast a surface to VDDraw7Surface and call a chosen level's method directly. The
 * simulator's call log and injected failures show which requests really reach DirectDraw and how
 * its errors are translated.
 */
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DirectXVersion;
using enum DisplayStatus;

// Pairs a level with the status that Restore gives there once the primary surface is gone.
class LevelObject : public DirectDrawTest,
                    public testing::WithParamInterface<std::pair<DirectXVersion, DisplayStatus>> {};

TEST_P(LevelObject, RestoresWithoutAPrimarySurfaceAsItsLevelSays) {
    const auto [level, status] = GetParam();
    Open(level);
    // Without a primary surface the object counts as lost. Restore does not make a new one, even
    // at the levels where it answers Ok.
    Object().FreePrimarySurface();
    EXPECT_TRUE(Object().IsLost());
    EXPECT_EQ(Object().Restore(), status);
    EXPECT_EQ(display_->GetVersion(), level);
    EXPECT_EQ(Object().GetPrimarySurface(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelObject,
                         testing::Values(std::pair(DirectDraw, DisplayStatus::Failed), std::pair(DirectDraw2, Ok),
                                         std::pair(DirectDraw4, Ok), std::pair(DirectDraw7, WrongMode)));

using LevelTraces = DirectDrawTest;

TEST_F(LevelTraces, NameTheLevelThatTheSharedCodeRunsAs) {
    const TraceRecorder trace;
    Open(DirectDraw7);
    const Surface surface = Make(kInVideoMemory | kBgr32);
    // The result does not matter; the call is made for the trace it leaves.
    static_cast<VDDraw7Surface&>(*surface->GetSurfaceImplementation()).IsLost();
    for (const wchar_t* name :
         {L"VDDraw2Object::VDDraw2Object", L"VDDraw4Object::VDDraw4Object", L"VDDraw7Object::VDDraw7Object",
          L"VDDraw2Object::Allocate", L"VDDraw7Object::Allocate", L"VDDraw7Surface::IsLost"})
        EXPECT_TRUE(trace.Saw(name)) << name;
    // Code shared between the levels must trace under the name of the level it runs as, never
    // under that of the shared class.
    EXPECT_FALSE(trace.Saw(L"VDDrawLevelObject::Allocate"));
    EXPECT_FALSE(trace.Saw(L"VDDrawLevelSurface::IsLost"));
}

class LevelSurface : public DirectDraw7Test {
protected:
    static VDDraw7Surface& Seven(const Surface& surface) {
        return static_cast<VDDraw7Surface&>(*surface->GetSurfaceImplementation());
    }
};

TEST_F(LevelSurface, HandsABackBufferBackOneLevelAtATime) {
    // Two back buffers: index 0 is taken down level by level, while index 1 shows that its
    // neighbour is left alone.
    const Surface chain = Make(kUnderlay | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    const auto levelOf = [&](std::int64_t index) { return chain->GetAttachedSurface(index)->GetVersion(); };
    VDDraw7Surface& seven = Seven(chain);
    ASSERT_EQ(levelOf(0), DirectDraw7);

    seven.DeleteDDrawAttachedSurface(0);
    EXPECT_EQ(levelOf(0), DirectDraw4);
    // The qualified name bypasses the override and runs just this level's step. Each step gives up
    // one level's hold on the buffer, so its version falls from 7 to 4, then 2, then 1.
    seven.VDDraw4Surface::DeleteDDrawAttachedSurface(0);
    EXPECT_EQ(levelOf(0), DirectDraw2);
    seven.VDDraw2Surface::DeleteDDrawAttachedSurface(0);
    EXPECT_EQ(levelOf(0), DirectDraw);
    EXPECT_EQ(levelOf(1), DirectDraw7);

    // Even at the lowest level the buffer can still be cleared, read and flipped.
    EXPECT_EQ(Clear(*chain->GetAttachedSurface(0), kHostRed), Ok);
    EXPECT_EQ(Pixel(*chain->GetAttachedSurface(0), 1, 1), 0xFF0000u);
    EXPECT_EQ(Inside(chain).Flip(V_DEFAULT), Ok);
}

TEST_F(LevelSurface, PageLocksOnlySystemMemoryAndOnlyOnce) {
    Surface host = Make(kInSystemMemory | kBgr32);
    const Surface video = Make(kInVideoMemory | kBgr32);
    // Drops the calls made while creating the surfaces, so the counts below start at zero.
    sim::ClearDDrawLog();
    // A surface in video memory answers Ok to both requests without calling DirectDraw.
    EXPECT_EQ(Seven(video).PageLock(), Ok);
    EXPECT_EQ(Seven(video).PageUnlock(), Ok);
    EXPECT_THAT(sim::DDrawLog(DDrawCall::PageLock), testing::IsEmpty());

    EXPECT_EQ(Seven(host).PageLock(), Ok);
    // The surface remembers that it is locked, so the second request succeeds without a second
    // call.
    EXPECT_EQ(Seven(host).PageLock(), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageLock).size(), 1u);
    sim::FailDDrawCall(DDrawCall::PageUnlock, E_FAIL);
    // A failed unlock leaves the surface marked as locked. The next one therefore calls DirectDraw
    // again, making two calls in all, and the third has nothing left to do.
    EXPECT_EQ(Seven(host).PageUnlock(), DisplayStatus::Failed);
    EXPECT_EQ(Seven(host).PageUnlock(), Ok);
    EXPECT_EQ(Seven(host).PageUnlock(), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageUnlock).size(), 2u);

    sim::FailDDrawCall(DDrawCall::PageLock, E_FAIL);
    // A failed lock leaves the surface unlocked, so the unlock after it makes no call and the
    // count stays at 2.
    EXPECT_EQ(Seven(host).PageLock(), DisplayStatus::Failed);
    EXPECT_EQ(Seven(host).PageUnlock(), Ok);
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageUnlock).size(), 2u);

    EXPECT_EQ(Seven(host).PageLock(), Ok);
    // Destroying a locked surface unlocks it, which is the third logged call.
    host.reset();
    EXPECT_EQ(sim::DDrawLog(DDrawCall::PageUnlock).size(), 3u);
}

TEST_F(LevelSurface, OnlyDirectDraw7PlacesAnUnderlayAgain) {
    Open(DirectDraw4);
    EXPECT_EQ(Make(kUnderlay | kBgr32)->UpdateUnderlayCurrentPosition(), NotAvailable);
}

TEST_F(LevelSurface, OverHostMemoryNeedsAValidObjectAndSaysWhyDirectDrawRefused) {
    const int surfaces = sim::LiveDDrawSurfaces();
    std::array<std::uint32_t, 16> pixels{};
    const HostPixels memory = {pixels.data(), 16};
    const SurfaceRequest request = {4, 4, 0, kInSystemMemory | kBgr32};
    // A missing display object is reported by its own status, before any of the failures armed
    // below.
    EXPECT_EQ(VDDraw7Surface(nullptr, nullptr, request, memory).GetStatus(), NoDisplayObject);

    // Both memory errors become one status, and a code without a meaning of its own, here E_FAIL,
    // becomes CreationFailed.
    const std::pair<HRESULT, DisplayStatus> results[] = {{E_OUTOFMEMORY, OutOfMemory},
                                                         {DDERR_OUTOFVIDEOMEMORY, OutOfMemory},
                                                         {DDERR_INVALIDPIXELFORMAT, InvalidArgument},
                                                         {DDERR_NOOVERLAYHW, NotAvailable},
                                                         {E_FAIL, CreationFailed}};
    for (const auto& [result, status] : results) {
        sim::FailDDrawCall(DDrawCall::CreateSurface, result);
        const VDirectXSurface surface(display_.get(), 4, 4, request.attribute, memory);
        EXPECT_EQ(surface.GetStatus(), status) << std::hex << result;
        EXPECT_TRUE(surface.IsReCreatedAfterRestore());
    }
    // None of the refused surfaces may leave a DirectDraw surface behind.
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces);
}

} // namespace
} // namespace test
