#pragma once

#include "genapi/cfirmwareupdater.h"

#include <windows.h>

#include <optional>
#include <string>

/// A top-most progress bar with a title, or nothing when the settings switch it off.
///
/// It belongs to the thread that made it, and repaints after every change, since that thread is busy with the update.
class FirmwareUpdateProgressWindow {
public:
    FirmwareUpdateProgressWindow();
    FirmwareUpdateProgressWindow(const FirmwareUpdateProgressWindow&) = delete;
    FirmwareUpdateProgressWindow& operator=(const FirmwareUpdateProgressWindow&) = delete;
    ~FirmwareUpdateProgressWindow();

    void SetTitle(const std::wstring& title);
    void SetPosition(int percent);

private:
    void Post(UINT message, WPARAM parameter);
    void PumpMessages();

    HWND window_ = nullptr;
};

/// Shows the progress of an update in a window that lasts from its start to its finish.
class CDigitizerFirmwareUpdaterProgress final : public GenApi::IFirmwareUpdateProgressObserver {
public:
    void OnStart() override { window_.emplace(); }
    void OnMessage(const char* text) override;
    void OnProgress(double percent) override;
    void OnComplete() override;
    void OnFinish() override { window_.reset(); }

private:
    std::optional<FirmwareUpdateProgressWindow> window_;
};
