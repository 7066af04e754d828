#include "sim/host/display.h"

#include "sim/adapter/adapter.h"
#include "sim/host/dispatch.h"

namespace sim {
namespace {

std::atomic<std::int64_t> displayCount = 0;

/// Like the module's own devices: windowed on the desktop, at the desktop's size, presenting at once.
D3DPRESENT_PARAMETERS DeviceParameters() {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = GetSystemMetrics(SM_CXSCREEN);
    parameters.BackBufferHeight = GetSystemMetrics(SM_CYSCREEN);
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.hDeviceWindow = GetDesktopWindow();
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

template <typename Function>
Function* D3D9Entry(const char* name) {
    // The adapter keeps the library loaded.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"d3d9.dll"), name)));
}

/// An extended device, as the module makes by default.
Microsoft::WRL::ComPtr<IDirect3DDevice9> MakeDevice() {
    AttachAdapter();
    constexpr DWORD kFlags = D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS parameters = DeviceParameters();
    Microsoft::WRL::ComPtr<IDirect3D9Ex> direct3D;
    Microsoft::WRL::ComPtr<IDirect3DDevice9Ex> device;
    if (SUCCEEDED(
            D3D9Entry<decltype(Direct3DCreate9Ex)>("Direct3DCreate9Ex")(D3D_SDK_VERSION, direct3D.GetAddressOf())))
        direct3D->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow, kFlags, &parameters,
                                 nullptr, device.GetAddressOf());
    return device;
}

} // namespace

Display::Display(std::uint64_t frameBufferAddress)
    : Object(V_DISPLAY, V_DEFAULT_HOST,
             {{V_FRAME_BUFFER_ADDRESS, frameBufferAddress}, {V_DISPLAY_CONTROL_8548, V_DISABLE}}) {}

std::int64_t Display::Inquire(std::int64_t type, void* result) {
    if (type == V_DISPLAY_D3D9_DEVICE) {
        // As COM has it, the device comes with a reference that the asker releases.
        IDirect3DDevice9* device = Device();
        if (device)
            device->AddRef();
        return Answer(result, reinterpret_cast<std::intptr_t>(device));
    }
    return Object::Inquire(type, result);
}

IDirect3DDevice9* Display::Device() {
    std::call_once(deviceMade_, [this] { device_ = MakeDevice(); });
    return device_.Get();
}

std::int64_t DisplayCount() {
    return displayCount;
}

HostId AddHostDisplay(std::uint64_t frameBufferAddress) {
    return Register(std::make_shared<Display>(frameBufferAddress), V_FIRST_DISPLAY + displayCount++);
}

void RemoveDisplays() {
    for (std::int64_t index = displayCount.exchange(0); index-- > 0;)
        Unregister(V_FIRST_DISPLAY + index);
}

} // namespace sim

using namespace sim;

std::int64_t HostDisplayInquire(HostId display, std::int64_t type, void* result) {
    return Inquire<Display>(display, type, result);
}

void HostDisplayControl(HostId display, std::int64_t type, std::int64_t value) {
    Control<Display>(display, type, value);
}

void HostDisplayControlDouble(HostId display, std::int64_t type, double value) {
    Control<Display>(display, type, value);
}
