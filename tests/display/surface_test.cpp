/*
 * Checks display surfaces at two levels: the front object that callers hold, and the DirectDraw
 * implementation it delegates to. The tests get 16 by 8 surfaces from the fixture's Make, and
 * reach the implementation through Inside or build one directly. Fronts, implementations,
 * sub-surfaces and lookup tables refer to one another, so several tests destroy them in a chosen
 * order and then look for leftovers in the tables and in the count of live DirectDraw surfaces.
 */
#include "display/vyxdx/head/vdirectxlut.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using SurfaceFront = DirectDraw7Test;

TEST_F(SurfaceFront, ASubSurfaceTakesTheDeviceContextFlagOnlyOverItsWholeParent) {
    const Surface root = Make(kInSystemMemory | kBgr32);
    ASSERT_TRUE(root->HasDeviceContext());
    EXPECT_TRUE(root->CreateSubSurface(0, 0, 16, 8)->HasDeviceContext());
    // Leaving out one column or one row of the parent is enough to lose the flag.
    EXPECT_FALSE(root->CreateSubSurface(1, 0, 15, 8)->HasDeviceContext());
    EXPECT_FALSE(root->CreateSubSurface(0, 0, 16, 7)->HasDeviceContext());
    EXPECT_FALSE(Make(kInSystemMemory | kMono8)->CreateSubSurface(0, 0, 16, 8)->HasDeviceContext());
}

TEST_F(SurfaceFront, KeepsOneLookupTableAtATime) {
    auto first = std::make_unique<VDirectXLut>(*display_, LutEntries{});
    VDirectXLut second(*display_, LutEntries{});
    const Surface surface = Make(kInSystemMemory | kMono8);

    EXPECT_EQ(surface->AssociateLut(first.get()), Ok);
    EXPECT_EQ(surface->AssociateLut(&second), Ok);
    // The first table dies after its replacement, so the surface must hold no link to it by now.
    first.reset();
    EXPECT_EQ(surface->GetLut(), &second);
    EXPECT_EQ(surface->AssociateLut(nullptr), Ok);
    EXPECT_EQ(surface->GetLut(), nullptr);
    // Passing nullptr cut the link on both sides, so the table no longer knows the surface.
    EXPECT_EQ(second.UnassociateSurface(*surface), NotInTable);
}

TEST_F(SurfaceFront, OverAnotherImplementationLeavesThatToItsOwner) {
    VDDraw7Surface inside(nullptr, &Object(), SurfaceRequest{16, 8, 8, kInSystemMemory | kBgr32});
    ASSERT_TRUE(inside.IsValid());
    {
        // The front becomes the owner of an implementation it did not make. Its destructor must
        // leave that implementation usable, which is checked after the scope.
        VDirectXSurface front(&inside, display_.get());
        EXPECT_TRUE(front.Valid());
        EXPECT_EQ(inside.GetOwner(), &front);
        EXPECT_TRUE(front.HasDeviceContext());
        EXPECT_EQ(Clear(front, kHostRed), Ok);
        EXPECT_EQ(Pixel(front, 15, 7), 0xFF0000u);
        EXPECT_EQ(display_->UnassociateSurface(front), NotInTable);
    }
    EXPECT_TRUE(inside.IsValid());
    EXPECT_NE(inside.GetDDrawSurface(), nullptr);
    // The front is destroyed by now, so the owner is cleared before the implementation itself
    // goes.
    inside.SetOwner(nullptr);
}

TEST_F(SurfaceFront, FreeReleasesTheTreeAndLeavesTheDisplayObjectOnce) {
    const int surfaces = sim::LiveDDrawSurfaces();
    const Surface root = Make(kInVideoMemory | kBgr32);
    const Surface part = root->CreateSubSurface(2, 2, 4, 4);
    const Surface inner = part->CreateSubSurface(1, 1, 2, 2);

    // Freeing the root reaches part and inner although the test still holds their front objects,
    // which live on and report themselves invalid.
    EXPECT_EQ(root->Free(), Ok);
    EXPECT_EQ(root->GetStatus(), NoDisplayObject);
    EXPECT_FALSE(part->Valid());
    EXPECT_FALSE(inner->Valid());
    EXPECT_EQ(root->GetDisplayObject(), nullptr);
    EXPECT_EQ(root->Free(), NotInTable);
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces);
}

TEST_F(SurfaceFront, LeavesEveryTableAlsoWhenDestroyedWithoutAnImplementation) {
    const Surface root = Make(kInVideoMemory | kBgr32);
    Surface part = root->CreateSubSurface(1, 1, 2, 2);
    Surface dropped = Make(kInVideoMemory | kBgr32);
    part->DeleteImplementation();
    dropped->DeleteImplementation();
    part.reset();
    dropped.reset();

    // Both calls must succeed with part and dropped gone, although neither had an implementation
    // left when its front was destroyed.
    EXPECT_EQ(display_->PostRestore(), Ok);
    EXPECT_EQ(root->Free(), Ok);
}

using SurfaceImplementation = DirectDraw7Test;

TEST_F(SurfaceImplementation, MovesASubSurfaceOnlyInsideItsParent) {
    const Surface root = Make(kInSystemMemory | kBgr32);
    // The status names the parameter at fault. The size must fit into what the position leaves: 4
    // + 13 = 17 exceeds the width of 16, and 4 + 5 = 9 exceeds the height of 8. A size of zero is
    // accepted.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, DisplayStatus> cases[] = {
        {16, 0, 1, 1, BadParameter1},
        {-1, 0, 1, 1, BadParameter1},
        {0, 8, 1, 1, BadParameter2},
        {0, -1, 1, 1, BadParameter2},
        {4, 0, 13, 1, BadParameter3},
        {0, 0, -1, 1, BadParameter3},
        {0, 4, 1, 5, BadParameter4},
        {0, 0, 1, -1, BadParameter4},
        {0, 0, 16, 8, Ok},
        {15, 7, 0, 0, Ok},
    };
    for (const auto& [x, y, width, height, status] : cases) {
        const Surface part = root->CreateSubSurface(0, 0, 4, 4);
        EXPECT_EQ(part->ChildMove(x, y, width, height), status) << x << " " << y << " " << width << " " << height;
    }
}

TEST_F(SurfaceImplementation, ASubSurfaceOfNothingHasNoLockRecord) {
    VDDrawBaseSurface orphan(nullptr, nullptr, SubSurfaceArea{0, 0, 1, 1});
    EXPECT_EQ(orphan.GetStatus(), NotSetUp);
    EXPECT_FALSE(orphan.IsValid());
    const VyxBuffer buffer = AllocBuffer();
    EXPECT_EQ(orphan.WaitLock(buffer, LockKind::Host, LockLevel::Read), NoDisplayObject);
    EXPECT_EQ(orphan.EndAccess(buffer), NoDisplayObject);

    const Surface root = Make(kInSystemMemory | kBgr32);
    VDDrawBaseSurface& parent = Inside(root);
    // The parent object still exists here but has given up its surface, which must count the same
    // as having no parent.
    parent.Release();
    VDDrawBaseSurface late(nullptr, &parent, SubSurfaceArea{0, 0, 1, 1});
    EXPECT_EQ(late.GetStatus(), NotSetUp);
    EXPECT_FALSE(late.BeginAccess(buffer, LockKind::Host, LockLevel::Write));
}

TEST_F(SurfaceImplementation, DeletesOnlyAnAttachedSurfaceThatExists) {
    const int surfaces = sim::LiveDDrawSurfaces();
    // Two back buffers and the surface itself make the three live surfaces counted below. Valid
    // indexes are 0 and 1, so -1 and 2 lie just outside.
    const Surface surface = Make(kInVideoMemory | kBgr32 | 2 * V_ONE_BACK_BUFFER);
    VDDrawBaseSurface& inside = Inside(surface);
    for (const std::int64_t index : {-1, 2})
        inside.DeleteAttachedSurface(index);
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces + 3);

    inside.DeleteAttachedSurface(0);
    // Deleting an empty slot again does nothing. The slots do not move up either: index 1 keeps
    // its surface, and the surface count stays at 3.
    inside.DeleteAttachedSurface(0);
    EXPECT_EQ(surface->GetAttachedSurface(0), nullptr);
    EXPECT_TRUE(surface->GetAttachedSurface(1)->Valid());
    EXPECT_EQ(surface->GetSurfaceCount(), 3);
    EXPECT_EQ(sim::LiveDDrawSurfaces(), surfaces + 2);
}

} // namespace
} // namespace test
