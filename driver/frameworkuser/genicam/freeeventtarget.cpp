/*
 * Lets a callback that holds only a key reach its system, or find that it has gone. Reach takes
 * the target's call lock shared while it still holds the table's lock. Leave first removes the
 * entry and then takes the call lock exclusively, so it returns only after running handlers have
 * ended.
 */
#include "driver/frameworkuser/genicam/freeeventtarget.h"

#include "foundation/criticalsection.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace {

struct Target {
    VDGeniCamDeviceSystem* system;
    /// Held shared by each call that has reached the system.
    SlimLock calls;
};

struct Table {
    SlimLock lock;
    std::map<std::uintptr_t, std::shared_ptr<Target>> targets;
    std::uintptr_t lastKey = 0;
};

Table& Targets() {
    static Table table;
    return table;
}

std::uintptr_t Enter(VDGeniCamDeviceSystem& system) {
    Table& table = Targets();
    const std::lock_guard guard(table.lock);
    // Keys start at 1, so a null key matches no entry.
    const std::uintptr_t key = ++table.lastKey;
    table.targets.emplace(key, std::make_shared<Target>(&system));
    return key;
}

} // namespace

FreeEventTarget::FreeEventTarget(VDGeniCamDeviceSystem& system) : key_(Enter(system)) {}

void FreeEventTarget::Leave() {
    Table& table = Targets();
    std::unique_lock guard(table.lock);
    const auto entry = table.targets.extract(key_);
    guard.unlock();
    if (entry) {
        // A handler must not make its own system leave, as this would wait for the shared lock
        // that the handler runs under. A second Leave finds no entry and skips the wait.
        const std::lock_guard drained(entry.mapped()->calls);
    }
}

void FreeEventTarget::Reach(void* key, const std::function<void(VDGeniCamDeviceSystem&)>& handler) {
    Table& table = Targets();
    std::unique_lock guard(table.lock);
    const auto found = table.targets.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == table.targets.end()) {
        return;
    }
    // Taken before the table is left, so that a system that leaves after this point waits for the call.
    const std::shared_ptr<Target> target = found->second;
    const std::shared_lock call(target->calls);
    guard.unlock();
    handler(*target->system);
}
