#include "sim/host/object.h"
#include "sim/host/processwide.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace sim {
namespace {

/// Allocated ids lie above the built-in ones, and need all 64 bits so that one cut to 32 is noticed.
constexpr HostId kFirstAllocatedId = 0x100000001;

struct ObjectTable {
    CriticalSection lock;
    std::unordered_map<HostId, std::shared_ptr<Object>> objects;
    HostId nextId = kFirstAllocatedId;
};

struct AllocationFault {
    CriticalSection lock;
    std::int64_t countdown = 0;
    std::int64_t objectType = 0;
    StruckHostAllocation struck;
};

} // namespace

HostId Register(std::shared_ptr<Object> object, HostId fixedId) {
    auto& table = ProcessWide<ObjectTable>();
    const std::lock_guard guard(table.lock);
    const HostId id = fixedId ? fixedId : table.nextId++;
    object->id_ = id;
    table.objects[id] = std::move(object);
    return id;
}

void Unregister(HostId id) {
    auto& table = ProcessWide<ObjectTable>();
    std::unique_lock guard(table.lock);
    const auto destroyedOutsideTheLock = table.objects.extract(id);
    guard.unlock();
}

std::shared_ptr<Object> Find(HostId id) {
    auto& table = ProcessWide<ObjectTable>();
    const std::lock_guard guard(table.lock);
    const auto found = table.objects.find(id);
    return found == table.objects.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Object>> AllObjects() {
    auto& table = ProcessWide<ObjectTable>();
    std::vector<std::shared_ptr<Object>> objects;
    const std::lock_guard guard(table.lock);
    for (const auto& [id, object] : table.objects) {
        if (id >= kFirstAllocatedId)
            objects.push_back(object);
    }
    std::ranges::sort(objects, {}, &Object::Id);
    return objects;
}

bool AdmitAllocation(std::int64_t objectType) {
    auto& fault = ProcessWide<AllocationFault>();
    const std::lock_guard guard(fault.lock);
    const bool counts = fault.countdown > 0 && (fault.objectType == 0 || fault.objectType == objectType);
    if (!counts || --fault.countdown > 0)
        return true;
    fault.struck = {objectType, GetCurrentThreadId()};
    Fail(V_ERROR_OUT_OF_RESOURCES, L"The host has no resources left for the object.");
    return false;
}

HostId Allocate(std::shared_ptr<Object> object) {
    return AdmitAllocation(object->Type()) ? Register(std::move(object)) : V_NULL;
}

std::vector<LiveHostObject> LiveHostObjects() {
    std::vector<LiveHostObject> live;
    for (const auto& object : AllObjects())
        live.push_back({object->Id(), object->Type(), object->OwnerSystem()});
    return live;
}

void FailHostAllocation(std::int64_t n, std::int64_t objectType) {
    auto& fault = ProcessWide<AllocationFault>();
    const std::lock_guard guard(fault.lock);
    fault.countdown = n;
    fault.objectType = objectType;
    fault.struck = {};
}

bool IsHostAllocationFailureArmed() {
    auto& fault = ProcessWide<AllocationFault>();
    const std::lock_guard guard(fault.lock);
    return fault.countdown > 0;
}

StruckHostAllocation LastStruckHostAllocation() {
    auto& fault = ProcessWide<AllocationFault>();
    const std::lock_guard guard(fault.lock);
    return fault.struck;
}

} // namespace sim
