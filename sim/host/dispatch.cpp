#include "sim/host/dispatch.h"

#include "sim/host/processwide.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace sim {
namespace {

/// `active` keeps the lock off the path of a program that has set nothing up.
struct Instruments {
    std::atomic<bool> active = false;
    CriticalSection lock;
    bool recording = false;
    std::vector<HostControl> log;
    std::function<void(const HostControl&)> observer;
    std::map<std::pair<HostId, std::int64_t>, std::function<std::int64_t(void*)>> handlers;
};

void Change(auto change) {
    auto& instruments = ProcessWide<Instruments>();
    const std::lock_guard guard(instruments.lock);
    change(instruments);
    instruments.active = instruments.recording || instruments.observer || !instruments.handlers.empty();
}

} // namespace

void NoteControl(HostId object, std::int64_t type, ControlValue value) {
    auto& instruments = ProcessWide<Instruments>();
    if (!instruments.active)
        return;
    const HostControl control{object, type, value.integer, value.real, value.isDouble};
    std::unique_lock guard(instruments.lock);
    if (instruments.recording)
        instruments.log.push_back(control);
    const auto observer = instruments.observer;
    guard.unlock();
    if (observer)
        observer(control);
}

std::optional<std::int64_t> InquireOverride(HostId object, std::int64_t type, void* result) {
    auto& instruments = ProcessWide<Instruments>();
    if (!instruments.active)
        return std::nullopt;
    std::unique_lock guard(instruments.lock);
    auto found = instruments.handlers.find({object, type});
    if (found == instruments.handlers.end())
        found = instruments.handlers.find({kAnyHostObject, type});
    if (found == instruments.handlers.end())
        return std::nullopt;
    const auto handler = found->second;
    guard.unlock();
    return handler(result);
}

void ResetDispatch() {
    Change([](Instruments& instruments) {
        instruments.recording = false;
        instruments.log = {};
        instruments.observer = nullptr;
        instruments.handlers.clear();
    });
}

void RecordHostControls(bool record) {
    Change([&](Instruments& instruments) { instruments.recording = record; });
}

std::vector<HostControl> HostControlLog(std::int64_t type) {
    auto& instruments = ProcessWide<Instruments>();
    std::vector<HostControl> controls;
    const std::lock_guard guard(instruments.lock);
    std::ranges::copy_if(instruments.log, std::back_inserter(controls),
                         [type](const HostControl& control) { return control.type == type; });
    return controls;
}

void ObserveHostControls(std::function<void(const HostControl&)> observer) {
    Change([&](Instruments& instruments) { instruments.observer = std::move(observer); });
}

void OverrideHostInquire(HostId object, std::int64_t type, std::function<std::int64_t(void*)> handler) {
    Change([&](Instruments& instruments) {
        if (handler)
            instruments.handlers[{object, type}] = std::move(handler);
        else
            instruments.handlers.erase({object, type});
    });
}

} // namespace sim
