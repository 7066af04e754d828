// The video device manager on DirectDraw, which a board reaches only on a Windows too old to open it.

#include "display/vyxdx/head/directxconfig.h"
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

// The program's own look-up, which the stand-ins below take the place of.
const auto realGetProcAddress = reinterpret_cast<decltype(&GetProcAddress)>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcAddress")));

template <typename Function>
FARPROC AsExport(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
}

decltype(&DirectDrawCreate) RealDirectDrawCreate() {
    const FARPROC create = realGetProcAddress(GetModuleHandleW(L"ddraw.dll"), "DirectDrawCreate");
    return reinterpret_cast<decltype(&DirectDrawCreate)>(reinterpret_cast<void*>(create));
}

HRESULT WINAPI CreateOnPrimary(GUID* guid, IDirectDraw** object, IUnknown* outer) {
    if (guid && *guid == kBrokenGuid)
        return DDERR_INVALIDDIRECTDRAWGUID;
    return RealDirectDrawCreate()(nullptr, object, outer);
}

std::optional<GUID> refusedGuid;

/// Windows' DirectDraw makes no object for a GUID that names none of its displays. Wine's makes one on its own display
/// whatever the GUID, so the made-up ones are refused here.
HRESULT WINAPI CreateOnRealDisplay(GUID* guid, IDirectDraw** object, IUnknown* outer) {
    if (guid && (*guid == kPrimaryGuid || *guid == kBrokenGuid || *guid == kThirdGuid)) {
        refusedGuid = *guid;
        return DDERR_INVALIDDIRECTDRAWGUID;
    }
    return RealDirectDrawCreate()(guid, object, outer);
}

std::string_view NameOf(LPCSTR name) {
    return IS_INTRESOURCE(name) ? "" : name;
}

FARPROC WINAPI FindThreeDisplayExport(HMODULE module, LPCSTR name) {
    return NameOf(name) == "DirectDrawEnumerateExA" ? AsExport(EnumerateThreeDisplays)
           : NameOf(name) == "DirectDrawCreate"     ? AsExport(CreateOnPrimary)
                                                    : realGetProcAddress(module, name);
}

FARPROC WINAPI FindRealDisplayExport(HMODULE module, LPCSTR name) {
    return NameOf(name) == "DirectDrawCreate" ? AsExport(CreateOnRealDisplay) : realGetProcAddress(module, name);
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

    /// 720x480 in two fields.
    CError AllocInterlacedSurfaces() {
        properties_.sizeX = 720;
        properties_.sizeY = 480;
        properties_.progressive = 0;
        CError error;
        manager_.AllocGrabSurfaces({V_DEFAULT_HOST, true, 736, 480, 2, kPixelCodeYuyv}, V_DEFAULT, properties_, error);
        properties_.sizeX = 1920;
        properties_.sizeY = 1080;
        properties_.progressive = 1;
        return error;
    }

    VVideoDeviceManager manager_{VVideoDeviceManager::kDirectDraw};
    CHwSpecDigProperties properties_;
};

/// Each board has a manager of its own, and the display library's configuration serves them all: a board that closes
/// leaves it to the others. Seen through the version, which a configuration keeps for as long as it lives.
TEST_F(VideoDeviceManager, LeavesTheDisplayConfigurationToTheBoardsThatRemain) {
    DirectXConfig::SetRequestedVersion(VVideoDeviceManager::kDirectDraw);
    auto closing = std::make_unique<VVideoDeviceManager>(VVideoDeviceManager::kDirectDraw);
    ASSERT_EQ(DirectXConfig::Instance().versionInUse, DirectXVersion::DirectDraw7);
    DirectXConfig::SetRequestedVersion(VVideoDeviceManager::kDirect3D9);

    closing.reset();
    EXPECT_EQ(DirectXConfig::Instance().versionInUse, DirectXVersion::DirectDraw7) << "freed under the other board";
    DirectXConfig::Release();
    EXPECT_EQ(DirectXConfig::Instance().versionInUse, DirectXVersion::Direct3D9);
    DirectXConfig::SetRequestedVersion(0);
    DirectXConfig::Release();
}

TEST_F(VideoDeviceManager, NumbersDirectDrawsDevicesAsTheHostNumbersItsDisplays) {
    {
        const sim::ScopedRedirect machine("GetProcAddress", FindThreeDisplayExport);
        manager_.EnumerateAdapters();
    }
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
    {
        const sim::ScopedRedirect real("GetProcAddress", FindRealDisplayExport);
        EXPECT_EQ(AllocSurfaces(1).Id(), errors::DirectXObjectAllocFailed);
    }
    EXPECT_EQ(refusedGuid, kThirdGuid);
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

TEST_F(VideoDeviceManager, TheFirstFailedSurfaceHoldsAndEverythingMadeIsFreed) {
    using enum sim::ServiceRequest;
    using sim::ServiceFault;
    manager_.EnumerateAdapters();
    // Interlaced input also makes the two field surfaces, the third and the fourth.
    const struct {
        sim::ServiceRequest request;
        ServiceFault fault;
        int skip;
        bool interlaced;
    } cases[] = {
        {Create, ServiceFault::NoAnswer, 0, false},                 // the grab surface gets no handle
        {PhysicalAddress, ServiceFault::NoAnswer, 0, false},        // nor an address
        {PitchAndVirtualAddress, ServiceFault::NoAnswer, 0, false}, // nor a view
        {Lock, ServiceFault::CallFails, 0, false},                  // nor a lock
        {Unlock, ServiceFault::CallFails, 0, false},                // it stays locked
        {Create, ServiceFault::CallFails, 1, false},                // the second surface is refused
        {PhysicalAddress, ServiceFault::CallFails, 1, false},       // the second surface has no address
        {Create, ServiceFault::CallFails, 2, true},                 // a field surface is refused
        {Create, ServiceFault::CallFails, 3, true},
        {Lock, ServiceFault::CallFails, 2, true},
        {Lock, ServiceFault::CallFails, 3, true},
        {PhysicalAddress, ServiceFault::CallFails, 2, true},
        {PhysicalAddress, ServiceFault::CallFails, 3, true},
        {Unlock, ServiceFault::CallFails, 3, true}, // the last call of all
    };
    for (const auto& [request, fault, skip, interlaced] : cases) {
        sim::ResetAdapter();
        properties_.surfaces.Reset();
        sim::FailServiceRequest(request, fault, {skip, 1});
        const CError error = interlaced ? AllocInterlacedSurfaces() : AllocSurfaces(V_DEFAULT);
        EXPECT_EQ(error.Id(), errors::VinBufferAllocFailed) << static_cast<int>(request) << " after " << skip;
        manager_.FreeGrabSurfaces(properties_);
        EXPECT_THAT(sim::LiveServiceSurfaces(), testing::IsEmpty()) << static_cast<int>(request) << " after " << skip;
    }
}

TEST_F(VideoDeviceManager, TakesTheGrabBuffersPhysicalAddressesThroughTheResultAddress) {
    // A host that writes the answer through the address it is given, and answers nothing else.
    constexpr std::uint64_t kAddress = 0x5A000000;
    sim::OverrideHostInquire(sim::kAnyHostObject, V_PHYSICAL_ADDRESS, [](void* result) -> std::int64_t {
        if (result != nullptr)
            *static_cast<std::uint64_t*>(result) = kAddress;
        return 0;
    });
    manager_.EnumerateAdapters();
    const CError error = AllocSurfaces(V_DEFAULT);
    sim::OverrideHostInquire(sim::kAnyHostObject, V_PHYSICAL_ADDRESS, {});
    EXPECT_FALSE(error.HasError());
    EXPECT_THAT(properties_.surfaces.grabBufferAddresses, testing::ElementsAre(kAddress, kAddress, 0u));
    manager_.FreeGrabSurfaces(properties_);
}

TEST_F(VideoDeviceManager, AFailedHostBufferFreesTheSurfacesAndTheOtherBuffer) {
    manager_.EnumerateAdapters();
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    sim::FailHostAllocation(2, V_IMAGE);
    const CError error = AllocSurfaces(V_DEFAULT);
    EXPECT_EQ(error.Id(), errors::InternalGrabBufferAllocFailed);
    manager_.FreeGrabSurfaces(properties_);
    EXPECT_THAT(sim::LiveServiceSurfaces(), testing::IsEmpty());
    EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects);
}

} // namespace
} // namespace test
