/*
 * Shows the progress of a firmware update in a Win32 progress bar whose caption carries the
 * current message. The observer's callbacks go through SetTitle and SetPosition, which do nothing
 * when the settings left the window uncreated. Each change is followed by draining the window's
 * messages on the calling thread, which must be the one that created the window.
 */
#include "driver/frameworkuser/genicam/firmwareupdateprogress.h"

#include "foundation/cregistrycontrols.h"
#include "foundation/textconversion.h"

#include <commctrl.h>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 80;
// Matches the default range of a progress bar, 0 to 100, so percentages are posted unscaled.
constexpr int kComplete = 100;

} // namespace

FirmwareUpdateProgressWindow::FirmwareUpdateProgressWindow() {
    if (CRegistryControls::Instance().GetValue(SettingsSection::Driver, L"EnableFirmwareUpdateProgressGraphic", 1) ==
        0) {
        return;
    }
    // The progress bar class must be registered before CreateWindowExW can use it.
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    window_ = CreateWindowExW(WS_EX_TOPMOST, PROGRESS_CLASSW, L"Updating firmware, please wait...",
                              WS_VISIBLE | WS_CAPTION | PBS_SMOOTH, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
}

FirmwareUpdateProgressWindow::~FirmwareUpdateProgressWindow() {
    if (window_ != nullptr) {
        SetPosition(kComplete);
        Post(WM_QUIT, 0);
        DestroyWindow(window_);
    }
}

void FirmwareUpdateProgressWindow::SetTitle(const std::wstring& title) {
    if (window_ != nullptr) {
        SetWindowTextW(window_, title.c_str());
        PumpMessages();
    }
}

void FirmwareUpdateProgressWindow::SetPosition(int percent) {
    if (window_ != nullptr) {
        Post(PBM_SETPOS, percent);
    }
}

void FirmwareUpdateProgressWindow::Post(UINT message, WPARAM parameter) {
    PostMessageW(window_, message, parameter, 0);
    PumpMessages();
}

void FirmwareUpdateProgressWindow::PumpMessages() {
    MSG message;
    // The filter on window_ leaves messages for the thread's other windows in the queue.
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void CDigitizerFirmwareUpdaterProgress::OnMessage(const char* text) {
    if (window_) {
        window_->SetTitle(Utf8ToWString(text));
        window_->SetPosition(0);
    }
}

void CDigitizerFirmwareUpdaterProgress::OnProgress(double percent) {
    if (window_) {
        // The fraction is dropped, so 99.9 shows as 99.
        window_->SetPosition(static_cast<int>(percent));
    }
}

void CDigitizerFirmwareUpdaterProgress::OnComplete() {
    OnProgress(kComplete);
}
