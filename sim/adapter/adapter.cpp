#include "sim/adapter/adapter.h"

#include "sim/adapter/adapterlist.h"
#include "sim/adapter/desktop.h"
#include "sim/adapter/direct3d9.h"
#include "sim/adapter/directdrawstate.h"
#include "sim/adapter/dxgihooks.h"
#include "sim/adapter/surfaceservice.h"
#include "sim/common/lock.h"

#include <mutex>

namespace sim {
namespace {

Lock settingsLock;
AdapterSettings currentSettings;

} // namespace

void AttachAdapter() {
    static std::once_flag attached;
    std::call_once(attached, [] {
        HookDirectDraw();
        HookDxgi();
        HookDirect3D9();
    });
}

void ResetAdapter() {
    SetAdapterSettings({});
    ResetSurfaceService();
    ResetDesktop();
    ResetAdapterList();
    ResetDirectDraw();
    SetDxgiSettings({});
    ResetDirect3D9();
}

AdapterSettings GetAdapterSettings() {
    const std::lock_guard lock(settingsLock);
    return currentSettings;
}

void SetAdapterSettings(const AdapterSettings& settings) {
    const std::lock_guard lock(settingsLock);
    currentSettings = settings;
}

} // namespace sim
