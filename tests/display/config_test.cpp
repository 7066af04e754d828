/*
 * Checks how the process-wide DirectXConfig picks a DirectX version and reads its settings, and
 * that RandomInRange starts from a fixed sequence. The configuration is made on the first
 * Instance() and then kept, so a test has to release it before a new request can count.
 */
#include "display/vyxdx/d3d9/vd3d9base.h"
#include "display/vyxdx/head/randominrange.h"
#include "foundation/cregistrykey.h"
#include "sim/common/patch.h"
#include "tests/display/displayfixture.h"

namespace test {
namespace {

using enum DirectXVersion;

class Config : public DisplayTest {
protected:
    // Release has to come first: a configuration that already exists ignores the new request and
    // would return its old version.
    static DirectXVersion VersionFor(std::int64_t request) {
        DirectXConfig::Release();
        DirectXConfig::SetRequestedVersion(request);
        return DirectXConfig::Instance().versionInUse;
    }
};

TEST_F(Config, UsesTheRequestedVersionWhenItIsInstalled) {
    const std::pair<int, DirectXVersion> cases[] = {{7, DirectDraw7}, {9, Direct3D9}, {10, Direct3D10},
                                                    {11, Direct3D11}, {8, None},      {0, None}};
    for (const auto& [request, version] : cases)
        EXPECT_EQ(VersionFor(request), version) << request;
}

TEST_F(Config, ProbesTheInstalledVersionOnce) {
    {
        const sim::ScopedRedirect withoutDirect3D(
            "LoadLibraryW", +[](const wchar_t* name) {
                // Names that begin with D3D appear not to be installed. The others go through
                // LoadLibraryExW, because calling LoadLibraryW here would enter the redirect
                // again.
                return std::wstring_view(name).starts_with(L"D3D") ? nullptr : LoadLibraryExW(name, nullptr, 0);
            });
        EXPECT_EQ(VersionFor(7), DirectDraw7);
    }
    // The libraries can be loaded again, yet 9 is refused, since the first probe found nothing
    // above 0x700 and its result is kept.
    EXPECT_EQ(VersionFor(9), None);

    std::uint32_t noted = 0;
    CRegistryKey(RegistryRoot::UserVolatile, L"", false).QueryDword(L"DirectXVersion", noted);
    EXPECT_EQ(noted, 0x700u);
}

TEST_F(Config, ReadsTheServiceMode) {
    // 1 and 0 are accepted beside the library's own constants; another number, such as 5, falls
    // back to the default.
    const std::pair<int, std::int64_t> cases[] = {
        {1, V_ENABLE}, {V_ENABLE, V_ENABLE}, {0, V_DISABLE}, {V_DISABLE, V_DISABLE}, {5, V_DEFAULT}};
    const TraceRecorder trace;
    for (const auto& [setting, mode] : cases) {
        Configure(L"Brv0Service", setting);
        EXPECT_EQ(DirectXConfig::Instance().kernelServiceMode, mode) << setting;
    }
    EXPECT_TRUE(trace.Saw(L"Brv0Service"));
    EXPECT_FALSE(trace.Saw(L"UseBrv0ImagingService"));
}

TEST_F(Config, StaysAsItIsUntilItIsReleased) {
    VersionFor(7);
    DirectXConfig::SetRequestedVersion(9);
    EXPECT_EQ(DirectXConfig::Instance().versionInUse, DirectDraw7);
    EXPECT_EQ(VersionFor(9), Direct3D9);
}

TEST_F(Config, ReleasesTheDirect3DEntryWithIt) {
    const auto entry = VD3D9Base::Instance();
    // Makes sure there is a configuration for Release to drop, and the Direct3D 9 entry with it.
    DirectXConfig::Instance();
    DirectXConfig::Release();
    EXPECT_NE(VD3D9Base::Instance(), entry);
}

// Needs a process of its own, in which nothing has been drawn yet.
TEST(RandomRange, StartsTheSameWayInEveryProcess) {
    // A range of one value uses up no draw, which is why the third call below gets the second
    // draw. Reordering these calls changes the expected values.
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(RandomInRange(0, 4), 3);
    EXPECT_EQ(RandomInRange(7, 8), 8); // The second draw, 1196435762, is even.
}

} // namespace
} // namespace test
