#include "display/vyxdx/head/directxconfig.h"

#include "display/vyxdx/head/displaytracer.h"
#include "display/vyxdx/head/implementationfactory.h"
#include "foundation/cregistrykey.h"
#include "foundation/lazyinstance.h"
#include "foundation/textconversion.h"
#include "foundation/uniquehandle.h"
#include "host/calls.h"
#include "host/constants.h"

#include <ddraw.h>
#include <wrl/client.h>

namespace {

constexpr const wchar_t* kInstalledVersionValue = L"DirectXVersion";

std::atomic<std::int64_t> requestedVersion = 0;

constinit LazyInstance<DirectXConfig> instance;

DirectXVersion VersionOfRequest(std::int64_t request) {
    switch (request) {
    case 7:
        return DirectXVersion::DirectDraw7;
    case 9:
        return DirectXVersion::Direct3D9;
    case 10:
        return DirectXVersion::Direct3D10;
    case 11:
        return DirectXVersion::Direct3D11;
    default:
        return DirectXVersion::None;
    }
}

std::int64_t KernelServiceMode(std::int64_t setting) {
    if (setting == 1 || setting == V_ENABLE)
        return V_ENABLE;
    if (setting == 0 || setting == V_DISABLE)
        return V_DISABLE;
    return V_DEFAULT;
}

bool CanLoad(const wchar_t* library) {
    return static_cast<bool>(UniqueModule(LoadLibraryW(library)));
}

bool HasDirectDraw7() {
    const UniqueModule library(LoadLibraryW(L"ddraw.dll"));
    const auto create =
        library ? FindExport<decltype(DirectDrawCreateEx)>(library.get(), "DirectDrawCreateEx") : nullptr;
    Microsoft::WRL::ComPtr<IDirectDraw7> directDraw;
    return create &&
           SUCCEEDED(create(nullptr, reinterpret_cast<void**>(directDraw.GetAddressOf()), IID_IDirectDraw7, nullptr));
}

DirectXVersion HighestInstalledVersion() {
    if (CanLoad(L"D3D11.DLL"))
        return DirectXVersion::Direct3D11;
    if (CanLoad(L"D3D10.DLL"))
        return DirectXVersion::Direct3D10;
    if (CanLoad(L"D3D9.DLL"))
        return DirectXVersion::Direct3D9;
    return HasDirectDraw7() ? DirectXVersion::DirectDraw7 : DirectXVersion::None;
}

DirectXVersion InstalledVersion() {
    CRegistryKey key;
    std::int64_t noted = 0;
    if (key.Open(RegistryRoot::UserVolatile, L"", true) && key.ValueExists(kInstalledVersionValue) &&
        key.QueryDwordAsInt64(kInstalledVersionValue, noted))
        return static_cast<DirectXVersion>(noted);
    return DirectXConfig::ProbeDirectXVersion();
}

} // namespace

DirectXConfig::DirectXConfig() {
    const TracedCall trace("DirectXConfig::DirectXConfig");
    installedVersion = InstalledVersion();
    useImagingService = GetControl(SettingsSection::DirectX, L"UseBrv0ImagingService", 1) != 0;
    useBoardService = GetControl(SettingsSection::DirectX, L"UseBrv0DirureRAService", 1) != 0;
    videoSurfacesMappable = GetControl(SettingsSection::DirectX, L"AllocVideoSurfaceMappable", 0) != 0;
    kernelServiceMode = KernelServiceMode(GetControl(SettingsSection::DirectX, L"Brv0Service", V_DEFAULT));

    const DirectXVersion wanted = VersionOfRequest(requestedVersion);
    versionInUse = installedVersion >= wanted ? wanted : DirectXVersion::None;
    trace.Value(versionInUse);
}

const DirectXConfig& DirectXConfig::Instance() {
    return instance.Get();
}

void DirectXConfig::Release() {
    const TracedCall trace("DirectXConfig::Release");
    if (!instance.Peek())
        return;
    ReleaseDirect3DBases();
    instance.Destroy();
}

void DirectXConfig::SetRequestedVersion(std::int64_t version) {
    const TracedCall trace("DirectXConfig::SetRequestedVersion");
    trace.Value(version);
    requestedVersion = version;
}

bool DirectXConfig::IsVersionRequested() {
    Instance();
    return requestedVersion != 0;
}

DirectXVersion DirectXConfig::ProbeDirectXVersion() {
    TracedCall trace("DirectXConfig::ProbeDirectXVersion");
    const DirectXVersion version = HighestInstalledVersion();
    CRegistryKey key;
    if (key.Open(RegistryRoot::UserVolatile, L"", false))
        key.SetDwordFromInt64(kInstalledVersionValue, static_cast<std::int64_t>(version));
    return trace.Exit(version);
}

std::int64_t DirectXConfig::GetControl(SettingsSection section, const wchar_t* key, std::int64_t defaultValue) {
    const std::int64_t value = CRegistryControls::Instance().GetValue64(section, key, defaultValue);
    if (value == defaultValue || !IsHostTraceActive())
        return value;
    if (const auto hooks = DisplayTracer::HookTable()) {
        CVYXStringAscii name;
        ConvertWideToMultiByte(key, &name, false);
        TraceEvent nameEvent = MakeTraceEvent(trace_category::kSettings, trace_code::kSettingName);
        nameEvent.flag = true;
        hooks->text(nameEvent, TraceType::Description, name.c_str());
        hooks->uint64(MakeTraceEvent(trace_category::kSettings, trace_code::kSettingValue), TraceType::Integer, value);
    }
    return value;
}

std::uint64_t HostInquireValue(std::uint64_t address) {
    TracedCall trace("HostInquireValue");
    HostSystemInquire(V_INTERNAL_HOST, V_ADDRESS_TO_PHYSICAL, &address);
    return trace.Exit(address);
}
