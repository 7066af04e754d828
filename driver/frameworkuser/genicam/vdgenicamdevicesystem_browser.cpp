// Showing node maps in a feature browser.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

std::int64_t VDGeniCamDeviceSystem::OpenFeatureBrowser(std::int64_t, TypedValue, VDDriverThreadContext& thread) {
    thread.SetError(errors::ControlTypeNotSupported);
    return 0;
}

void VDGeniCamDeviceSystem::GenerateHeaders(VDDriverThreadContext&) {}

void VDGeniCamDeviceSystem::SetPolling(VDDigitizerInfo&, GenICamControl&, bool) {}

bool VDGeniCamDeviceSystem::IsPolling(GenICamControl&) {
    return false;
}

HWND VDGeniCamDeviceSystem::FindBrowserWindow(GenICamControl&) {
    return nullptr;
}

std::int64_t VDGeniCamDeviceSystem::GetBrowserServerValue() {
    return 0;
}

void VDGeniCamDeviceSystem::UnpublishControl(GenICamControl&) {}
