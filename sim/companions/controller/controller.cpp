// A stand-in for the GenICam controller library. It has an empty window with the title that it is given, through which
// tests read its descriptors and play the user. It ends when that window is closed.

#include "sim/companions/controller/controller.h"

#include "host/controllerlibrary.h"

#include <atomic>
#include <span>

namespace {

using Descriptors = std::span<const ControllerDescriptor>;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* descriptors = reinterpret_cast<const Descriptors*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case sim::kControllerGetCount:
        return std::ssize(*descriptors);
    case sim::kControllerGetDescriptors:
        return AddressValue(descriptors->data());
    case sim::kControllerChangeNode: {
        const ControllerDescriptor& descriptor = (*descriptors)[wParam];
        descriptor.callback(descriptor.userData, descriptor.nodeMap, reinterpret_cast<void*>(lParam));
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

extern "C" __declspec(dllexport) CreateControllerFunction CreateGenicamControllerV3;
extern "C" __declspec(dllexport) DeleteControllerFunction DeleteGenicamControllerV3;

void CreateGenicamControllerV3(HostId, std::int64_t, const ControllerDescriptor* first, std::int64_t count,
                               std::int32_t, std::int64_t, std::int64_t* controller) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.lpszClassName = "GenicamController";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowA(windowClass.lpszClassName, first->windowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                      nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return;
    const Descriptors descriptors(first, count);
    SetWindowLongPtrA(window, GWLP_USERDATA, AddressValue(&descriptors));
    std::atomic_ref(*controller).store(AddressValue(window));
    for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
        DispatchMessageA(&message);
}

void DeleteGenicamControllerV3(std::int64_t controller, std::int64_t) {
    PostMessageA(reinterpret_cast<HWND>(controller), WM_CLOSE, 0, 0);
}
