/*
 * Checks what the DirectDraw capabilities object reports at each DirectX level, on a simulated
 * adapter whose calls can be made to fail. A test opens the display, reads values through Caps()
 * and changes them through Writable(), then compares the getters with the raw driver blocks.
 * Opening again builds the capabilities anew, which is how a changed adapter or an injected
 * failure comes to show.
 */
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DirectXVersion;
using enum DisplayStatus;

class DirectDrawCaps : public DirectDrawTest {
protected:
    // Hands out a mutable reference from a const method, so a test can set a value and read it
    // back through Caps() on the same object.
    VDirectXCapsImplementation& Writable() const { return *display_->GetCaps().GetCapsImplementation(); }
};

class Capabilities : public DirectDrawCaps, public testing::WithParamInterface<DirectXVersion> {};

TEST_P(Capabilities, IdentifyTheAdapterFromDirectDraw4On) {
    Open(GetParam());
    const bool identified = GetParam() == DirectDraw4 || GetParam() == DirectDraw7;
    const void* identifier = nullptr;
    // The capabilities know no level of their own for DirectDraw2, so a display opened there
    // reports DirectDraw.
    EXPECT_EQ(Caps().GetVersion(), GetParam() == DirectDraw2 ? DirectDraw : GetParam());
    EXPECT_EQ(Caps().GetIdentifier(&identifier), identified ? Ok : NotAvailable);
    EXPECT_EQ(Caps().GetIdentifierSize(), identified ? sizeof(DDDEVICEIDENTIFIER) : 0u);
    EXPECT_EQ(Caps().GetDeviceGuid() != nullptr, identified);
    EXPECT_EQ(Caps().GetVendorId(), identified ? 0xA7C5u : 0u);
    EXPECT_EQ(Caps().GetDeviceId(), identified ? 0x3B10u : 0u);
    EXPECT_EQ(Caps().GetSubSysId(), identified ? 0x4E61A7C5u : 0u);
    EXPECT_EQ(Caps().GetDriverProduct(), identified ? 6 : 0);
    EXPECT_EQ(Caps().GetCapsBlockSize(), sizeof(DDCAPS));
    EXPECT_EQ(Caps().GetMaxSurfaceSizeX(), 0x7FFFFFFF);
    EXPECT_EQ(Caps().GetMaxSurfaceSizeY(), 0x7FFFFFFF);

    // Only the later levels can be told another identity.
    Writable().SetDeviceId(0x3A00);
    EXPECT_EQ(Caps().GetDeviceId(), identified ? 0x3A00u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, Capabilities, testing::Values(DirectDraw, DirectDraw2, DirectDraw4, DirectDraw7));

TEST_F(DirectDrawCaps, TheLongerIdentifierServesOnlyItself) {
    Open();
    Writable().SetVendorId(0x1234);
    const void* block = nullptr;
    ASSERT_EQ(Caps().GetIdentifier(&block), Ok);
    // The override reaches the getter alone: the block still holds the adapter's 0xA7C5 while
    // GetVendorId answers 0x1234.
    EXPECT_EQ(static_cast<const DDDEVICEIDENTIFIER2*>(block)->dwVendorId, 0xA7C5u);
    EXPECT_EQ(Caps().GetVendorId(), 0x1234u);
    EXPECT_EQ(Caps().GetIdentifierSize(), sizeof(DDDEVICEIDENTIFIER));
}

TEST_F(DirectDrawCaps, AFailedIdentifierKeepsTheLevelBelow) {
    // The number is how many identifier calls succeed before the failing one. With 0 the first
    // fails and the version stays at DirectDraw; with 1 the next fails and it stays at
    // DirectDraw4.
    for (const auto& [skip, level] : {std::pair(0, DirectDraw), std::pair(1, DirectDraw4)}) {
        sim::FailDDrawCall(DDrawCall::GetDeviceIdentifier, E_FAIL, {skip});
        EXPECT_EQ(TryOpen(), InvalidCaps);
        EXPECT_FALSE(display_->GetCaps().Valid());
        EXPECT_EQ(display_->GetCaps().GetStatus(), CreationFailed);
        EXPECT_EQ(Caps().GetVersion(), level);
    }
}

TEST_F(DirectDrawCaps, TakeTheUnderlayFromTheDriversBlock) {
    Open();
    EXPECT_TRUE(Caps().IsUnderlaySupported());
    // The stretch is kept in thousandths, so 2500 reads as a factor of 2.5. Unlike the vendor
    // above, this setter also changes the block that GetCapsBlock returns.
    Writable().SetMaxOverlayStretch(2500);
    EXPECT_EQ(Caps().GetMaxOverlayStretch(), 2500);
    EXPECT_EQ(Caps().GetMaxOverlayStretchFactor(), 2.5);
    EXPECT_EQ(Caps().GetMaxOverlayStretchFactor2(), 2.5);
    const void* block = nullptr;
    ASSERT_EQ(Caps().GetCapsBlock(&block), Ok);
    EXPECT_EQ(static_cast<const DDCAPS*>(block)->dwMaxOverlayStretch, 2500u);

    ChangeAdapter([](auto& adapter) { adapter.hasOverlays = false; });
    Open();
    EXPECT_FALSE(Caps().IsUnderlaySupported());
    EXPECT_TRUE(Caps().IsKeyingSupported());

    // Without a driver block the raw stretch is the marker -9999, but the factor is 0.0 and not
    // the marker divided by 1000.
    const VDirectXCapsImplementation unknown;
    EXPECT_EQ(unknown.GetCapsBlock(&block), NotAvailable);
    EXPECT_EQ(unknown.GetMaxOverlayStretch(), -9999);
    EXPECT_EQ(unknown.GetMinOverlayStretchFactor(), 0.0);
}

} // namespace
} // namespace test
