// The video device manager on DirectDraw, which a board reaches only on a Windows too old to open it.

#include "driver/board/video/vvideodeviceinfo.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "foundation/errors.h"
#include "sim/adapter/adapter.h"
#include "sim/common/patch.h"
#include "tests/support/simulation.h"

#include <ddraw.h>

namespace test {
namespace {

constexpr GUID kPrimaryGuid = {1, 0, 0, {}};
constexpr GUID kBrokenGuid = {2, 0, 0, {}};
constexpr GUID kThirdGuid = {3, 0, 0, {}};

/// What DirectDraw reports on a machine with three displays.
HRESULT WINAPI EnumerateThreeDisplays(LPDDENUMCALLBACKEXA callback, void* context, DWORD) {
    const auto report = [&](std::optional<GUID> guid, std::string description, std::string name) {
        callback(guid ? &*guid : nullptr, description.data(), name.data(), context, nullptr);
    };
    report(std::nullopt, "Primary Display Driver", "display");
    report(kPrimaryGuid, "First", "DISPLAY1");
    report(kBrokenGuid, "Second", "DISPLAY2");
    report(kThirdGuid, "", "DISPLAY3");
    return DD_OK;
}

decltype(&GetProcAddress) realGetProcAddress = nullptr;

template <typename Function>
FARPROC AsExport(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
}

HRESULT WINAPI CreateOnPrimary(GUID* guid, IDirectDraw** object, IUnknown* outer) {
    const FARPROC create = realGetProcAddress(GetModuleHandleW(L"ddraw.dll"), "DirectDrawCreate");
    if (guid && *guid == kBrokenGuid)
        return DDERR_INVALIDDIRECTDRAWGUID;
    return reinterpret_cast<decltype(&DirectDrawCreate)>(reinterpret_cast<void*>(create))(nullptr, object, outer);
}

FARPROC WINAPI FindThreeDisplayExport(HMODULE module, LPCSTR name) {
    const std::string_view text = IS_INTRESOURCE(name) ? "" : name;
    return text == "DirectDrawEnumerateExA" ? AsExport(EnumerateThreeDisplays)
           : text == "DirectDrawCreate"     ? AsExport(CreateOnPrimary)
                                            : realGetProcAddress(module, name);
}

class VideoDeviceManager : public Simulation {
protected:
    VideoDeviceManager() {
        sim::AttachAdapter();
        manager_.SetVideoDeviceCount(2);
        properties_.sizeX = 1920;
        properties_.sizeY = 1080;
        properties_.progressive = 1;
    }

    CError AllocSurfaces(std::int64_t startIndex) {
        CError error;
        manager_.AllocGrabSurfaces({V_DEFAULT_HOST, true, 1920, 1080, 2, kPixelCodeYuyv}, startIndex, properties_,
                                   error);
        return error;
    }

    VVideoDeviceManager manager_{VVideoDeviceManager::kDirectDraw};
    CHwSpecDigProperties properties_;
};

TEST_F(VideoDeviceManager, NumbersDirectDrawsDevicesAsTheHostNumbersItsDisplays) {
    realGetProcAddress = sim::RedirectImport(GetModuleHandleW(nullptr), "GetProcAddress", FindThreeDisplayExport);
    manager_.EnumerateAdapters();
    sim::RedirectImport(GetModuleHandleW(nullptr), "GetProcAddress", realGetProcAddress);
    CError error;
    manager_.Init(error);

    ASSERT_EQ(manager_.AdapterCount(), 3);
    EXPECT_EQ(manager_.GetDeviceInfo(0)->guid, kPrimaryGuid);
    EXPECT_EQ(manager_.GetDeviceInfo(0)->deviceName.View(), L"DISPLAY1");
    EXPECT_EQ(manager_.GetDeviceInfo(0)->description.View(), L"First");
    EXPECT_EQ(manager_.GetBoardDisplayId(1), 0) << "an adapter that cannot be asked is not the board's";
    EXPECT_EQ(manager_.GetDirectXObject(1), nullptr);
    EXPECT_EQ(manager_.GetDeviceInfo(2)->description.View(), L"Tarvik HD display adapter");
    EXPECT_EQ(HostSystemInquire(manager_.GetBoardDisplayId(2), V_NUMBER, nullptr), 2);

    // The search passes the second adapter, and ends at one for which the real DirectDraw has no object.
    EXPECT_EQ(AllocSurfaces(1).Id(), errors::DirectXObjectAllocFailed);
    EXPECT_EQ(AllocSurfaces(3).Id(), errors::VinBufferAllocFailed);
}

TEST_F(VideoDeviceManager, MakesSurfacesThroughDirectDraw) {
    manager_.EnumerateAdapters();
    DisplayKernelApi api{};
    EXPECT_FALSE(Failed(manager_.GetKernelApi(0, api)));
    EXPECT_EQ(api, sim::GetAdapterSettings().kernelApi);

    ASSERT_FALSE(AllocSurfaces(V_DEFAULT).HasError());
    const auto surfaces = sim::LiveServiceSurfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0].height, 2240u);
    EXPECT_EQ(surfaces[1].height, 1120u);
    EXPECT_EQ(HostBufferInquire(properties_.surfaces.grabBufferIds[1], V_SIZE_Y, nullptr), 1080);
    manager_.FreeGrabSurfaces(properties_);
    EXPECT_FALSE(properties_.surfaces.allocated);
}

} // namespace
} // namespace test
