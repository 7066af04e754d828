// Finds the machine's display adapters, through DirectDraw or through Direct3D 9.

#include "display/vyxdx/d3d9/vd3d9base.h"
#include "display/vyxdx/head/displaytracer.h"
#include "display/vyxdx/head/trycreate.h"
#include "driver/board/video/vvideodeviceinfo.h"
#include "driver/board/video/vvideodevicemanager.h"

#include <ddraw.h>
#include <wrl/client.h>

namespace {

constexpr std::int64_t kTraceNoAdapterIdentifier = 11303;

std::optional<DDDEVICEIDENTIFIER2> ReadDirectDrawIdentifier(HMODULE library, GUID* guid) {
    using Microsoft::WRL::ComPtr;
    const auto create = FindExport<decltype(DirectDrawCreate)>(library, "DirectDrawCreate");
    ComPtr<IDirectDraw> object;
    ComPtr<IDirectDraw7> object7;
    DDDEVICEIDENTIFIER2 identifier{};
    if (!create || FAILED(create(guid, object.GetAddressOf(), nullptr)) ||
        FAILED(object->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(object7.GetAddressOf()))) ||
        FAILED(object7->GetDeviceIdentifier(&identifier, 0)))
        return std::nullopt;
    return identifier;
}

} // namespace

void VVideoDeviceManager::EnumerateAdapters() {
    if (directXVersion_ == kDirectDraw)
        EnumerateDirectDraw();
    else if (directXVersion_ == kDirect3D9)
        EnumerateDirect3D9();
}

void VVideoDeviceManager::EnumerateDirectDraw() {
    directDrawLibrary_.reset(LoadLibraryW(L"DDRAW.DLL"));
    if (!directDrawLibrary_)
        return;
    if (const auto enumerate =
            FindExport<decltype(DirectDrawEnumerateExA)>(directDrawLibrary_.get(), "DirectDrawEnumerateExA"))
        enumerate(OnDirectDrawDevice, this,
                  DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
}

BOOL WINAPI VVideoDeviceManager::OnDirectDrawDevice(GUID* guid, char* description, char* driverName, void* manager,
                                                    HMONITOR) {
    try {
        static_cast<VVideoDeviceManager*>(manager)->AddDirectDrawDevice(guid, description, driverName);
        return DDENUMRET_OK;
    } catch (const std::bad_alloc&) {
        // No exception may pass through DirectDraw.
        return DDENUMRET_CANCEL;
    }
}

void VVideoDeviceManager::AddDirectDrawDevice(GUID* guid, const char* description, const char* driverName) {
    // With several displays DirectDraw names the primary one twice: first without a GUID, then with its own.
    const std::int64_t index = ++directDrawCallbacks_ == 2 ? 0 : AdapterCount();
    AddDevice(index);
    VVideoDeviceInfo& device = *Device(index);

    const auto identifier = ReadDirectDrawIdentifier(directDrawLibrary_.get(), guid);
    if (identifier)
        device.identity = {identifier->dwVendorId, identifier->dwDeviceId, identifier->dwSubSysId,
                           identifier->dwRevision};
    device.guid = guid ? std::optional(*guid) : std::nullopt;
    device.deviceName.AssignMultiByte(driverName);
    device.description.AssignMultiByte(description);
    if (device.description.IsEmpty() && identifier)
        device.description.AssignMultiByte(identifier->szDescription);
}

void VVideoDeviceManager::EnumerateDirect3D9() {
    const auto base = TryCreate<VD3D9Base>();
    IDirect3D9* const direct3D = base ? base->GetDirect3D() : nullptr;
    const UINT count = direct3D ? direct3D->GetAdapterCount() : 0;
    if (count > kMaxDisplays)
        return;

    for (UINT adapter = 0; adapter < count; ++adapter) {
        D3DADAPTER_IDENTIFIER9 identifier{};
        if (const HRESULT result = direct3D->GetAdapterIdentifier(adapter, 0, &identifier); FAILED(result)) {
            TraceDirectXError(MakeTraceEvent(trace_category::kGeneral, kTraceNoAdapterIdentifier), result);
            continue;
        }
        // Behind a gap the entries would no longer have the indices of their adapters.
        VVideoDeviceInfo* const device = AddDevice(adapter);
        if (!device)
            return;
        device->identity = {identifier.VendorId, identifier.DeviceId, identifier.SubSysId, identifier.Revision};
        device->deviceName.AssignMultiByte(identifier.DeviceName);
        device->description.AssignMultiByte(identifier.Description);
    }
}
