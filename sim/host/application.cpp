#include "sim/host/application.h"

#include "sim/common/lock.h"
#include "sim/host/dispatch.h"
#include "sim/host/display.h"
#include "sim/host/errors.h"
#include "sim/host/processwide.h"
#include "sim/host/settingtable.h"
#include "sim/host/system.h"
#include "sim/host/timer.h"
#include "sim/host/tracesink.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

namespace sim {
namespace {

std::atomic<HostId> currentApplication = 0;

/// One inquire type for each display adapter that the host can drive.
constexpr std::int64_t kAdapterHostSystemTypes = 64;

std::optional<std::int64_t> AdapterOfInquire(std::int64_t type) {
    const std::int64_t adapter = type - V_ADAPTER_HOST_SYSTEM;
    return adapter >= 0 && adapter < kAdapterHostSystemTypes ? std::optional(adapter) : std::nullopt;
}

/// What V_DEFAULT names: the settings and hooks of the application. It stores any setting, and answers 0 for one that
/// it has never been given. It exists whether or not an application is allocated.
class DefaultApplication : public Object {
public:
    DefaultApplication() : Object(V_APPLICATION, V_NULL) { Reset(); }

    void Reset() {
        settings_.Reset({{V_ERROR_PRINT, 0},
                         {V_APP_SETTING_15022, V_ENABLE},
                         {V_ERROR_GENERATION, 1},
                         {V_DISPLAY_DIRECTX_VERSION, 9}});
    }

    /// Every type has a value here.
    std::optional<std::int64_t> FindSetting(std::int64_t type) const override { return settings_.Get(type); }
    void StoreSetting(std::int64_t type, std::int64_t value) override { settings_.Set(type, value); }

    std::int64_t Inquire(std::int64_t type, void* result) override {
        if (const auto answer = InquireError(type, result))
            return *answer;
        if (const auto answer = InquireIdentity(type, result))
            return *answer;
        if (type == V_CURRENT_APPLICATION)
            return Answer(result, currentApplication);
        if (type == V_DISPLAY_COUNT)
            return Answer(result, DisplayCount());
        if (const auto adapter = AdapterOfInquire(type))
            return Answer(result, HostSystemOfAdapter(*adapter));
        return Answer(result, settings_.Get(type));
    }

    void Control(std::int64_t type, ControlValue value) override {
        if (type == V_ERROR_RESET_OLD)
            HostErrorReset(0, 0);
        else
            settings_.Set(type, value.integer);
    }

    /// Unhooking waits for the hooks that are running.
    void SetHook(std::int64_t event, Hook hook) override {
        std::unique_lock guard(hooksRunning_, std::defer_lock);
        if (event & V_UNHOOK)
            guard.lock();
        Object::SetHook(event, hook);
    }

    void RaiseClientEvent(std::int64_t event, std::int64_t clientId) {
        const std::jthread hostThread([&] {
            const std::shared_lock guard(hooksRunning_);
            RunHooks(event, {{V_CLIENT_ID, clientId}});
        });
    }

private:
    Lock hooksRunning_;
    SettingTable settings_;
};

/// The objects that exist from the moment the host is loaded.
struct BuiltIns {
    BuiltIns() {
        Register(application, V_DEFAULT);
        Register(std::make_shared<MemorySystem>(V_DEV0), V_DEFAULT_HOST);
        Register(std::make_shared<MemorySystem>(V_DEV0), V_INTERNAL_HOST);
    }

    const std::shared_ptr<DefaultApplication> application = std::make_shared<DefaultApplication>();
};

DefaultApplication& application = *ProcessWide<BuiltIns>().application;

bool HasBoardSystems() {
    return std::ranges::any_of(AllObjects(),
                               [](const auto& object) { return dynamic_cast<BoardSystem*>(object.get()); });
}

} // namespace

HostId CurrentApplication() {
    return currentApplication;
}

void ConnectClient(std::int64_t clientId) {
    application.RaiseClientEvent(V_CLIENT_CONNECTED, clientId);
}

void DisconnectClient(std::int64_t clientId) {
    application.RaiseClientEvent(V_CLIENT_DISCONNECTED, clientId);
}

void ResetHost() {
    application.Reset();
    FailHostAllocation(0);
    FailHttpStart(false);
    ResetDispatch();
    RemoveDisplays();
    ClearErrorReports();
    ResetTimer();
    ClearTraceLog();
    HostErrorReset(0, 0);
}

} // namespace sim

using namespace sim;

std::int64_t HostAppInquire(HostId, std::int64_t type, void* result) {
    const auto answer = InquireOverride(V_DEFAULT, type, result);
    return answer ? *answer : application.Inquire(type, result);
}

std::int64_t HostAppInquireEx(HostId id, std::int64_t type, void* result) {
    return HostAppInquire(id, type, result);
}

void HostAppControl(HostId, std::int64_t type, std::int64_t value) {
    NoteControl(V_DEFAULT, type, value);
    application.Control(type, value);
}

void HostAppHookFunction(HostId, std::int64_t event, HostHookFunction function, void* userData) {
    application.SetHook(event, {function, userData});
}

std::int64_t HostAppGetHookInfo(HostId, HostId event, std::int64_t type, void* result) {
    return HostGetHookInfo(event, type, result);
}

VYX_ID VappAllocW(const wchar_t*, VYX_INT, VYX_ID* result) {
    BeginCall(L"VappAlloc");
    ProvideInstallation();
    const HostId id = Allocate(std::make_shared<Object>(V_APPLICATION, V_NULL));
    if (id)
        currentApplication = id;
    return Answer(result, id);
}

VYX_ID VappAlloc(const char*, VYX_INT initFlags, VYX_ID* result) {
    return VappAllocW(nullptr, initFlags, result);
}

void VappFree(VYX_ID id) {
    BeginCall(L"VappFree");
    const auto object = Find(id);
    if (!object || object->Type() != V_APPLICATION || id == V_DEFAULT)
        return Fail(V_ERROR_INVALID_ID, L"The identifier names no application.");
    if (!HasBoardSystems())
        UnloadModule();
    Free(*object);
    currentApplication.compare_exchange_strong(id, 0);
}

VYX_INT VappInquire(VYX_ID id, VYX_INT type, void* result) {
    // The module's tracer asks this in the middle of a command, whose error must survive.
    if (type != V_CURRENT_APPLICATION)
        BeginCall(L"VappInquire");
    return HostAppInquire(id, type, result);
}

void VappControl(VYX_ID id, VYX_INT type, VYX_INT value) {
    BeginCall(L"VappControl");
    HostAppControl(id, type, value);
}
