/*
 * Finds the boards' display adapters among the paths that Windows reports and, on request, turns
 * on outputs that are inactive. The caller's entries are the shared state: an adapter already
 * entered is passed over, so counting the active ones first keeps activation away from them.
 * Activation enters one path per adapter, applies the paths one by one, queries again to learn the
 * modes that Windows chose, and moves those displays above the primary one. Last, the board
 * displays are shrunk and their rectangles written to the registry.
 */
#include "driver/board/video/displaypaths.h"

#include "foundation/cregistrykey.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

namespace {

constexpr std::wstring_view kBoardSubsystem = L"SUBSYS_4E61A7C5";
constexpr std::wstring_view kBoardDeviceString = L"Brevan DirureRA";

constexpr UINT32 kQueryRoom = 1024;
constexpr DWORD kMaxDisplayDevices = 64;
constexpr DWORD kParkedSize = 256;
constexpr DWORD kParkedBits = 32;

/// Every display path that Windows knows, active or not, and the modes of the active ones.
struct DisplayConfiguration {
    /// A failure leaves no path and no mode.
    LONG Query(UINT32 pathCount = kQueryRoom) {
        UINT32 modeCount = kQueryRoom;
        paths.resize(pathCount);
        modes.resize(modeCount);
        const LONG result =
            QueryDisplayConfig(QDC_ALL_PATHS, &pathCount, paths.data(), &modeCount, modes.data(), nullptr);
        // The vectors were sized as room for the call and are cut here to what it filled in. After
        // a failure both are empty, so callers can loop over them without testing the result.
        paths.resize(result == ERROR_SUCCESS ? pathCount : 0);
        modes.resize(result == ERROR_SUCCESS ? modeCount : 0);
        return result;
    }

    // SDC_ALLOW_CHANGES lets Windows adjust the modes it is given, so success does not promise the
    // exact positions or sizes asked for.
    LONG Apply() {
        return SetDisplayConfig(paths.size(), paths.data(), modes.size(), modes.data(),
                                SDC_APPLY | SDC_USE_SUPPLIED_DISPLAY_CONFIG | SDC_SAVE_TO_DATABASE | SDC_ALLOW_CHANGES);
    }

    /// The primary display is the one at the desktop's origin. 0 when there is none.
    LONG PrimaryHeight() const {
        const auto primary = std::ranges::find_if(modes, [](const DISPLAYCONFIG_MODE_INFO& mode) {
            return mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE && mode.sourceMode.position.x == 0 &&
                   mode.sourceMode.position.y == 0;
        });
        return primary != modes.end() ? primary->sourceMode.height : 0;
    }

    /// Null for a path that has none.
    DISPLAYCONFIG_SOURCE_MODE* SourceMode(const DISPLAYCONFIG_PATH_INFO& path) {
        // A path without a mode carries DISPLAYCONFIG_PATH_MODE_IDX_INVALID, which is larger than
        // any real index and fails the range test.
        const UINT32 index = path.sourceInfo.modeInfoIdx;
        const bool valid = index < modes.size() && modes[index].infoType == DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE;
        return valid ? &modes[index].sourceMode : nullptr;
    }

    std::vector<DISPLAYCONFIG_PATH_INFO> paths;
    std::vector<DISPLAYCONFIG_MODE_INFO> modes;
};

bool IsActive(const DISPLAYCONFIG_PATH_INFO& path) {
    return path.flags != 0;
}

std::uint64_t AdapterOf(const DISPLAYCONFIG_PATH_INFO& path) {
    return std::bit_cast<std::uint64_t>(path.targetInfo.adapterId);
}

bool IsOnBoard(const DISPLAYCONFIG_PATH_INFO& path) {
    DISPLAYCONFIG_ADAPTER_NAME name{};
    name.header = {DISPLAYCONFIG_DEVICE_INFO_GET_ADAPTER_NAME, sizeof name, path.targetInfo.adapterId,
                   path.targetInfo.id};
    return DisplayConfigGetDeviceInfo(&name.header) == ERROR_SUCCESS &&
           std::wstring_view(name.adapterDevicePath).find(kBoardSubsystem) != std::wstring_view::npos;
}

const BoardAdapterEntry* FindEntry(std::span<const BoardAdapterEntry> entries, const DISPLAYCONFIG_PATH_INFO& path) {
    const auto found = std::ranges::find_if(
        entries, [&](const BoardAdapterEntry& entry) { return entry.present && entry.luid == AdapterOf(path); });
    return found != entries.end() ? &*found : nullptr;
}

/// Enters the adapter of a path, if it is a board's, new, and finds room.
bool EnterAdapter(std::span<BoardAdapterEntry> entries, const DISPLAYCONFIG_PATH_INFO& path, bool activated) {
    // Several paths can share one adapter, and the first that gets here takes the entry. An
    // adapter with four inactive paths thus has one turned on, and adds 1 to a count, not 4.
    const auto unused = std::ranges::find(entries, false, &BoardAdapterEntry::present);
    if (!IsOnBoard(path) || FindEntry(entries, path) || unused == entries.end())
        return false;
    *unused = {.luid = AdapterOf(path), .present = true, .activated = activated};
    return true;
}

void TurnOn(DisplayConfiguration& configuration, DISPLAYCONFIG_PATH_INFO& path) {
    // Without modes of its own the path gets those that Windows thinks best.
    path.flags = DISPLAYCONFIG_PATH_ACTIVE;
    path.sourceInfo.modeInfoIdx = path.targetInfo.modeInfoIdx = DISPLAYCONFIG_PATH_MODE_IDX_INVALID;
    // The whole configuration is applied for each path, so a refusal costs that path alone.
    // Clearing its flag keeps it from spoiling the next call.
    if (configuration.Apply() != ERROR_SUCCESS)
        path.flags = 0;
}

LONG MoveAbovePrimary(DisplayConfiguration& configuration, std::span<const BoardAdapterEntry> entries) {
    // A fresh query is needed because TurnOn left the mode indices invalid; the source modes to be
    // moved exist only in what Windows now reports.
    if (const LONG result = configuration.Query(configuration.paths.size()); result != ERROR_SUCCESS)
        return result;
    // Desktop coordinates grow downwards, so a primary display 1080 high gives -1080. Without a
    // primary display the result is 0.
    const LONG top = -configuration.PrimaryHeight();
    for (const DISPLAYCONFIG_PATH_INFO& path : configuration.paths) {
        const BoardAdapterEntry* const entry = FindEntry(entries, path);
        DISPLAYCONFIG_SOURCE_MODE* const mode = configuration.SourceMode(path);
        if (IsActive(path) && entry && entry->activated && mode)
            mode->position.y = top;
    }
    return configuration.Apply();
}

bool ReadCurrentMode(const DISPLAY_DEVICEW& device, DEVMODEW& mode) {
    mode = {};
    mode.dmSize = sizeof mode;
    return EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode);
}

bool Shrink(const DISPLAY_DEVICEW& device) {
    DEVMODEW mode;
    if (!ReadCurrentMode(device, mode))
        return false;
    mode.dmPelsWidth = mode.dmPelsHeight = kParkedSize;
    mode.dmBitsPerPel = kParkedBits;
    // The structure holds the complete current mode, but only the fields named here are to change;
    // position and refresh rate are not among them.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsExW(device.DeviceName, &mode, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL;
}

// Must follow Shrink: the mode is read again here, so the size noted is the one now in force.
void RecordForbiddenRect(const DISPLAY_DEVICEW& device, int boardDisplay) {
    DEVMODEW mode;
    if (!ReadCurrentMode(device, mode))
        return;
    EnableRegistryWritesAnyRoot();
    CRegistryKey key(RegistryRoot::UserRuntime,
                     CVYXString(L"Settings\\Display\\ForbiddenRects\\DirureRA_%d", boardDisplay), true);
    key.SetDword(L"OriginX", mode.dmPosition.x);
    // A display above the primary one has a negative y. As an unsigned 32-bit value, -1080 is kept
    // as 4294966216.
    key.SetDword(L"OriginY", mode.dmPosition.y);
    key.SetDword(L"SizeX", mode.dmPelsWidth);
    key.SetDword(L"SizeY", mode.dmPelsHeight);
    DisableRegistryWritesAnyRoot();
}

} // namespace

bool ReadForceDisplayActivation() {
    const CRegistryKey key(RegistryRoot::UserRuntime, L"Controls\\Driver", false);
    std::uint32_t value = 0;
    return key.QueryDword(L"ForceDirureRAActivation", value) && value != 0;
}

int CountBoardDisplayPaths(std::span<BoardAdapterEntry> entries) {
    DisplayConfiguration configuration;
    configuration.Query();
    int count = 0;
    for (const DISPLAYCONFIG_PATH_INFO& path : configuration.paths) {
        if (IsActive(path) && EnterAdapter(entries, path, false))
            ++count;
    }
    return count;
}

int ActivateBoardDisplayPaths(std::span<BoardAdapterEntry> entries) {
    DisplayConfiguration configuration;
    const LONG queried = configuration.Query();
    // Pointers into `configuration.paths`, valid until the next query resizes it. TurnOn does not
    // query, and MoveAbovePrimary, which does, runs after their last use.
    std::vector<DISPLAYCONFIG_PATH_INFO*> chosen;
    for (DISPLAYCONFIG_PATH_INFO& path : configuration.paths) {
        if (!IsActive(path) && EnterAdapter(entries, path, true))
            chosen.push_back(&path);
    }
    // With nothing to turn on, the first query's result is returned: its error if it failed, else
    // success. No display is moved or shrunk then.
    if (chosen.empty())
        return queried;

    for (DISPLAYCONFIG_PATH_INFO* const path : chosen)
        TurnOn(configuration, *path);
    const LONG result = MoveAbovePrimary(configuration, entries);
    // Runs after the move, so that the rectangles are noted at the displays' new positions.
    ApplyForbiddenDisplayRects();
    return result;
}

bool ApplyForbiddenDisplayRects() {
    bool shrunk = false;
    int boardDisplay = 0;
    for (DWORD index = 0; index < kMaxDisplayDevices; ++index) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, EDD_GET_DEVICE_INTERFACE_NAME))
            break;
        if (device.DeviceString != kBoardDeviceString)
            continue;
        if (Shrink(device)) {
            RecordForbiddenRect(device, boardDisplay);
            shrunk = true;
        }
        // Counts a display that could not be shrunk too, so the number in the registry key follows
        // the order of enumeration. If the first of three fails, the keys end in 1 and 2.
        ++boardDisplay;
    }
    return shrunk;
}
