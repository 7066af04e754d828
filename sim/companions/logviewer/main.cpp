// A stand-in for the driver log viewer. It has the viewer's window, and keeps what the module hands over in window
// properties for tests to read. It ends when its window is closed.

#include <windows.h>

#include "driver/kernel/logviewermessage.h"
#include "sim/companions/logviewer/logviewer.h"

namespace {

bool Receive(HWND window, const COPYDATASTRUCT& data) {
    if (data.dwData != LogViewerMessage::kDataKind || data.cbData != sizeof(LogViewerMessage)) {
        return false;
    }
    const auto& message = *static_cast<const LogViewerMessage*>(data.lpData);
    SetPropW(window, sim::kViewerWordProperty, reinterpret_cast<HANDLE>(message.viewerWord));
    SetPropW(window, sim::kRingAddressProperty, reinterpret_cast<HANDLE>(message.ringAddress));
    SetPropW(window, sim::kViewerValueProperty, ULongToHandle(message.viewerValue));
    return true;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA:
        return Receive(window, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"DriverLogViewer";
    if (RegisterClassW(&windowClass) == 0 ||
        CreateWindowW(windowClass.lpszClassName, LogViewerMessage::kWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                      nullptr, nullptr, instance, nullptr) == nullptr) {
        return 1;
    }
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
        DispatchMessageW(&message);
    }
    return 0;
}
