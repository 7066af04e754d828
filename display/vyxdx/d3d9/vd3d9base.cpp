#include "display/vyxdx/d3d9/vd3d9base.h"

#include "display/vyxdx/d3dbase/d3dentryinstance.h"
#include "display/vyxdx/head/directxconfig.h"
#include "foundation/cregistrykey.h"
#include "host/constants_common.h"

namespace {

// Values of the setting "VertexProcessing". V_DEFAULT leaves the choice to the adapter; any other value means mixed.
constexpr std::int64_t kSoftwareVertexProcessing = 0x10000;
constexpr std::int64_t kHardwareVertexProcessing = 0x20000;

constexpr ResultMapping kDeviceCreationResults[] = {
    {D3DERR_OUTOFVIDEOMEMORY, DisplayStatus::OutOfMemory},
    {D3DERR_DEVICELOST, DisplayStatus::LostDuringCreation},
    {D3DERR_NOTAVAILABLE, DisplayStatus::NotAvailable},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

bool WantsExtendedInterface() {
    const bool requiredByBoard = CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRA", false).IsOpen();
    const bool allowed = DirectXConfig::GetControl(SettingsSection::DirectX, L"UseDirect3D9ExWhenAvailable", 1) == 1;
    return requiredByBoard || allowed;
}

template <typename... Values>
void TraceValues(const TracedCall& trace, Values... values) {
    (trace.Value(values), ...);
}

void TraceParameters(const TracedCall& trace, const D3DPRESENT_PARAMETERS& parameters) {
    TraceValues(trace, parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat,
                parameters.BackBufferCount, parameters.MultiSampleType, parameters.MultiSampleQuality,
                parameters.SwapEffect, parameters.hDeviceWindow, parameters.Windowed, parameters.EnableAutoDepthStencil,
                parameters.AutoDepthStencilFormat, parameters.Flags, parameters.FullScreen_RefreshRateInHz,
                parameters.PresentationInterval);
}

constinit D3DEntryInstance<VD3D9Base> instance;

} // namespace

VD3D9Base::VD3D9Base() {
    TracedCall trace("VD3D9Base::VD3D9Base");
    if (DirectXConfig::GetControl(SettingsSection::Gpu, L"FpuPreserve", 0) != 0)
        creationFlags_ |= D3DCREATE_FPU_PRESERVE;
    vertexProcessing_ = DirectXConfig::GetControl(SettingsSection::Gpu, L"VertexProcessing", V_DEFAULT);
    if (const auto type = DirectXConfig::GetControl(SettingsSection::Gpu, L"D3DDeviceType", V_DEFAULT);
        type != V_DEFAULT)
        deviceType_ = static_cast<D3DDEVTYPE>(type);

    status_ = CreateInterface(trace, WantsExtendedInterface());
    D3DCAPS9 caps{};
    if (direct3D_ && trace.Failed(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, deviceType_, &caps)) &&
        deviceType_ == D3DDEVTYPE_HAL)
        deviceType_ = D3DDEVTYPE_REF;
    trace.Exit(status_);
}

VD3D9Base::~VD3D9Base() {
    const TracedCall trace("VD3D9Base::~VD3D9Base");
}

std::shared_ptr<const VD3D9Base> VD3D9Base::Instance() {
    return ShareOf(instance);
}

void VD3D9Base::ReleaseInstance() {
    instance.Destroy();
}

DisplayStatus VD3D9Base::CreateInterface(const TracedCall& trace, bool extended) {
    library_.reset(LoadLibraryW(L"d3d9.dll"));
    if (!library_)
        return DisplayStatus::LibraryNotLoaded;

    const auto createExtended = FindExport<decltype(Direct3DCreate9Ex)>(library_.get(), "Direct3DCreate9Ex");
    ComPtr<IDirect3D9Ex> direct3DEx;
    if (extended && createExtended && !trace.Failed(createExtended(D3D_SDK_VERSION, direct3DEx.GetAddressOf())) &&
        direct3DEx) {
        direct3D_ = direct3DEx.Get();
        isExtended_ = true;
        return DisplayStatus::Ok;
    }

    const auto create = FindExport<decltype(Direct3DCreate9)>(library_.get(), "Direct3DCreate9");
    if (!create)
        return DisplayStatus::NoEntryPoint;
    *direct3D_.GetAddressOf() = create(D3D_SDK_VERSION);
    return direct3D_ ? DisplayStatus::Ok : DisplayStatus::NoInterface;
}

DWORD VD3D9Base::ChooseVertexProcessing(const TracedCall& trace, UINT adapter) const {
    switch (vertexProcessing_) {
    case V_DEFAULT: {
        D3DCAPS9 caps{};
        const bool inHardware =
            !trace.Failed(direct3D_->GetDeviceCaps(adapter, deviceType_, &caps)) && caps.VertexProcessingCaps != 0;
        return inHardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    case kSoftwareVertexProcessing:
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case kHardwareVertexProcessing:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    default:
        return D3DCREATE_MIXED_VERTEXPROCESSING;
    }
}

DisplayStatus VD3D9Base::CreateDevice(UINT adapter, IDirect3DDevice9** device,
                                      D3DPRESENT_PARAMETERS& parameters) const {
    TracedCall trace("VD3D9Base::CreateDevice", trace_category::kDevice);
    if (!direct3D_)
        return trace.Exit(status_);

    const DWORD flags = creationFlags_ | ChooseVertexProcessing(trace, adapter);
    TraceValues(trace, deviceType_, flags);
    TraceParameters(trace, parameters);
    if (!parameters.hDeviceWindow)
        parameters.hDeviceWindow = GetDesktopWindow();

    HRESULT result;
    if (IDirect3D9Ex* direct3DEx = GetDirect3DEx()) {
        IDirect3DDevice9Ex* deviceEx = nullptr;
        result = direct3DEx->CreateDeviceEx(adapter, deviceType_, parameters.hDeviceWindow, flags, &parameters, nullptr,
                                            &deviceEx);
        if (SUCCEEDED(result))
            *device = deviceEx;
    } else {
        result = direct3D_->CreateDevice(adapter, deviceType_, parameters.hDeviceWindow, flags, &parameters, device);
    }
    return trace.Exit(CallStatus(trace, result, kDeviceCreationResults));
}
