#include "sim/adapter/desktop.h"

#include "sim/common/lock.h"
#include "sim/common/patch.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <span>

namespace sim {
namespace {

constexpr DWORD kBoardSubsystemIds[] = {0x4E61A7C5, 0x4E62A7C5};
constexpr LONG kLuidHighPart = 1;
constexpr UINT32 kNoMode = DISPLAYCONFIG_PATH_MODE_IDX_INVALID;

/// An output's index is also the id of its source and its target, and its display device's index.
struct Desktop {
    std::vector<DisplayOutput> outputs = {{.active = true, .size = {1920, 1080}, .bits = 32}};
    FaultSchedule queryFaults = {.count = 0};
    DesktopCalls calls;
};

Lock desktopLock;
Desktop desktop;

LUID LuidOf(const DisplayOutput& output) {
    return {output.adapter, kLuidHighPart};
}

DisplayOutput* FindOutput(LUID adapter, UINT32 id) {
    const bool known = id < desktop.outputs.size() && adapter.LowPart == desktop.outputs[id].adapter &&
                       adapter.HighPart == kLuidHighPart;
    return known ? &desktop.outputs[id] : nullptr;
}

std::wstring DeviceName(std::size_t index) {
    return LR"(\\.\DISPLAY)" + std::to_wstring(index + 1);
}

/// Only a display that is on has a mode.
DisplayOutput* FindActiveOutput(const wchar_t* deviceName) {
    for (std::size_t index = 0; deviceName && index < desktop.outputs.size(); ++index) {
        if (deviceName == DeviceName(index) && desktop.outputs[index].active)
            return &desktop.outputs[index];
    }
    return nullptr;
}

/// Appends the output's modes, if it has any. The target mode comes first, so that a mode's type matters.
DISPLAYCONFIG_PATH_INFO DescribePath(UINT32 id, std::vector<DISPLAYCONFIG_MODE_INFO>& modes) {
    const DisplayOutput& output = desktop.outputs[id];
    DISPLAYCONFIG_PATH_INFO path{};
    path.sourceInfo.adapterId = path.targetInfo.adapterId = LuidOf(output);
    path.sourceInfo.id = path.targetInfo.id = id;
    path.sourceInfo.modeInfoIdx = path.targetInfo.modeInfoIdx = kNoMode;
    if (!output.active)
        return path;

    const auto addMode = [&](DISPLAYCONFIG_MODE_INFO_TYPE type) {
        modes.push_back({type, id, LuidOf(output), {}});
        return static_cast<UINT32>(modes.size() - 1);
    };
    path.flags = DISPLAYCONFIG_PATH_ACTIVE;
    path.targetInfo.modeInfoIdx = addMode(DISPLAYCONFIG_MODE_INFO_TYPE_TARGET);
    if (!output.hidesSourceMode) {
        path.sourceInfo.modeInfoIdx = addMode(DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE);
        modes.back().sourceMode = {static_cast<UINT32>(output.size.cx),
                                   static_cast<UINT32>(output.size.cy),
                                   DISPLAYCONFIG_PIXELFORMAT_32BPP,
                                   {output.position.x, output.position.y}};
    }
    return path;
}

LONG WINAPI OnQueryDisplayConfig(UINT32 flags, UINT32* pathCount, DISPLAYCONFIG_PATH_INFO* paths, UINT32* modeCount,
                                 DISPLAYCONFIG_MODE_INFO* modes, DISPLAYCONFIG_TOPOLOGY_ID* topology) noexcept {
    const std::lock_guard lock(desktopLock);
    ++desktop.calls.queries;
    if (flags != QDC_ALL_PATHS || topology)
        return ERROR_INVALID_PARAMETER;
    std::vector<DISPLAYCONFIG_PATH_INFO> foundPaths;
    std::vector<DISPLAYCONFIG_MODE_INFO> foundModes;
    for (UINT32 id = 0; id < desktop.outputs.size(); ++id)
        foundPaths.push_back(DescribePath(id, foundModes));
    if (foundPaths.size() > *pathCount || foundModes.size() > *modeCount)
        return ERROR_INSUFFICIENT_BUFFER;

    std::ranges::copy(foundPaths, paths);
    std::ranges::copy(foundModes, modes);
    if (desktop.queryFaults.Hits())
        return ERROR_GEN_FAILURE;
    *pathCount = foundPaths.size();
    *modeCount = foundModes.size();
    return ERROR_SUCCESS;
}

LONG WINAPI OnDisplayConfigGetDeviceInfo(DISPLAYCONFIG_DEVICE_INFO_HEADER* header) noexcept {
    const std::lock_guard lock(desktopLock);
    const DisplayOutput* const output = FindOutput(header->adapterId, header->id);
    if (!output || header->type != DISPLAYCONFIG_DEVICE_INFO_GET_ADAPTER_NAME ||
        header->size != sizeof(DISPLAYCONFIG_ADAPTER_NAME))
        return ERROR_INVALID_PARAMETER;
    auto& path = reinterpret_cast<DISPLAYCONFIG_ADAPTER_NAME*>(header)->adapterDevicePath;
    std::swprintf(path, std::size(path), LR"(\\?\PCI#SUBSYS_%08lX&REV_01#%lu)", output->subsystemId, output->adapter);
    return ERROR_SUCCESS;
}

LONG RightEdge() {
    LONG edge = 0;
    for (const DisplayOutput& output : desktop.outputs)
        edge = std::max(edge, output.active ? output.position.x + output.size.cx : 0);
    return edge;
}

LONG WINAPI OnSetDisplayConfig(UINT32 pathCount, DISPLAYCONFIG_PATH_INFO* firstPath, UINT32 modeCount,
                               DISPLAYCONFIG_MODE_INFO* modes, UINT32 flags) noexcept {
    const std::lock_guard lock(desktopLock);
    ++desktop.calls.pathChanges;
    const std::span paths(firstPath, pathCount);
    const auto isAcceptable = [&](const DISPLAYCONFIG_PATH_INFO& path) {
        const DisplayOutput* const output = FindOutput(path.targetInfo.adapterId, path.targetInfo.id);
        return output && (path.flags == 0 || !output->refusesActivation) &&
               (path.sourceInfo.modeInfoIdx == kNoMode || path.sourceInfo.modeInfoIdx < modeCount);
    };
    if (flags != (SDC_APPLY | SDC_USE_SUPPLIED_DISPLAY_CONFIG | SDC_SAVE_TO_DATABASE | SDC_ALLOW_CHANGES) ||
        !std::ranges::all_of(paths, isAcceptable))
        return ERROR_INVALID_PARAMETER;

    for (const DISPLAYCONFIG_PATH_INFO& path : paths) {
        DisplayOutput& output = desktop.outputs[path.targetInfo.id];
        if (path.sourceInfo.modeInfoIdx != kNoMode) {
            const POINTL& position = modes[path.sourceInfo.modeInfoIdx].sourceMode.position;
            output.position = {position.x, position.y};
        } else if (path.flags != 0 && !output.active) {
            output.position = {RightEdge(), 0};
        }
        output.active = path.flags != 0;
    }
    return ERROR_SUCCESS;
}

BOOL WINAPI OnEnumDisplayDevices(LPCWSTR parent, DWORD index, DISPLAY_DEVICEW* device, DWORD) noexcept {
    const std::lock_guard lock(desktopLock);
    if (parent || index >= desktop.outputs.size() || device->cb != sizeof *device)
        return FALSE;
    const DisplayOutput& output = desktop.outputs[index];
    const bool onBoard = std::ranges::count(kBoardSubsystemIds, output.subsystemId) != 0;
    std::wcscpy(device->DeviceName, DeviceName(index).c_str());
    std::wcscpy(device->DeviceString, onBoard ? L"Brevan DirureRA" : L"Standard display adapter");
    device->StateFlags = output.active ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP : 0;
    return TRUE;
}

BOOL WINAPI OnEnumDisplaySettings(LPCWSTR deviceName, DWORD number, DEVMODEW* mode) noexcept {
    const std::lock_guard lock(desktopLock);
    const DisplayOutput* const output = FindActiveOutput(deviceName);
    if (!output || number != ENUM_CURRENT_SETTINGS || mode->dmSize != sizeof *mode)
        return FALSE;
    mode->dmFields = DM_POSITION | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode->dmPosition = {output->position.x, output->position.y};
    mode->dmPelsWidth = output->size.cx;
    mode->dmPelsHeight = output->size.cy;
    mode->dmBitsPerPel = output->bits;
    return TRUE;
}

LONG WINAPI OnChangeDisplaySettings(LPCWSTR deviceName, DEVMODEW* mode, HWND, DWORD flags, LPVOID) noexcept {
    const std::lock_guard lock(desktopLock);
    ++desktop.calls.modeChanges;
    DisplayOutput* const output = FindActiveOutput(deviceName);
    if (!output || !mode || flags != 0 || mode->dmFields != (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT))
        return DISP_CHANGE_BADPARAM;
    if (output->refusesModeChange)
        return DISP_CHANGE_BADMODE;
    output->size = {static_cast<LONG>(mode->dmPelsWidth), static_cast<LONG>(mode->dmPelsHeight)};
    output->bits = mode->dmBitsPerPel;
    return DISP_CHANGE_SUCCESSFUL;
}

} // namespace

void AttachDesktop(HMODULE module) {
    RedirectImport(module, "QueryDisplayConfig", OnQueryDisplayConfig);
    RedirectImport(module, "DisplayConfigGetDeviceInfo", OnDisplayConfigGetDeviceInfo);
    RedirectImport(module, "SetDisplayConfig", OnSetDisplayConfig);
    RedirectImport(module, "EnumDisplayDevicesW", OnEnumDisplayDevices);
    RedirectImport(module, "EnumDisplaySettingsW", OnEnumDisplaySettings);
    RedirectImport(module, "ChangeDisplaySettingsExW", OnChangeDisplaySettings);
}

void SetDisplayOutputs(const std::vector<DisplayOutput>& outputs) {
    const std::lock_guard lock(desktopLock);
    desktop = {};
    desktop.outputs = outputs;
}

std::vector<DisplayOutput> DisplayOutputs() {
    const std::lock_guard lock(desktopLock);
    return desktop.outputs;
}

void FailDisplayPathQueries(FaultSchedule schedule) {
    const std::lock_guard lock(desktopLock);
    desktop.queryFaults = schedule;
}

DesktopCalls CountDesktopCalls() {
    const std::lock_guard lock(desktopLock);
    return desktop.calls;
}

void ResetDesktop() {
    const std::lock_guard lock(desktopLock);
    desktop = {};
}

} // namespace sim
