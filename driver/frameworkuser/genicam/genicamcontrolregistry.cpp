/*
 * Keeps controls in one sorted map whose key is an object id and a name, and tests names against a
 * filter. Each registry method takes the lock for its whole run and hands out shared pointers, so
 * a control found or listed stays alive after another thread removes it.
 */
#include "driver/frameworkuser/genicam/genicamcontrolregistry.h"

#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "foundation/textconversion.h"

#include <algorithm>
#include <mutex>

bool GenICamControlRegistry::Insert(HostId objectId, std::wstring_view name,
                                    const std::shared_ptr<GenICamControl>& control) {
    const std::lock_guard guard(lock_);
    return controls_.try_emplace({objectId, std::wstring(name)}, control).second;
}

std::shared_ptr<GenICamControl> GenICamControlRegistry::Find(HostId objectId, std::wstring_view name) const {
    const std::lock_guard guard(lock_);
    // The key is a view, which KeyOrder compares with the stored strings without building a new
    // one. The object's own entry wins over one for any object.
    auto entry = controls_.find(KeyView(objectId, name));
    if (entry == controls_.end()) {
        entry = controls_.find(KeyView(kAnyObject, name));
    }
    return entry != controls_.end() ? entry->second : nullptr;
}

std::shared_ptr<GenICamControl> GenICamControlRegistry::Remove(HostId objectId, std::wstring_view name) {
    const std::lock_guard guard(lock_);
    const auto entry = controls_.find(KeyView(objectId, name));
    // Extracting unlinks the entry without destroying its control, whose ownership moves to the
    // caller.
    return entry != controls_.end() ? std::move(controls_.extract(entry).mapped()) : nullptr;
}

std::shared_ptr<GenICamControl> GenICamControlRegistry::RemoveFirst(HostId objectId) {
    const std::lock_guard guard(lock_);
    // An empty name sorts before all others, so this lands on the object's first entry, or on a
    // later object's. With entries for 1 and 3, asking for 2 finds one of 3, which the id test
    // rejects.
    const auto entry = controls_.lower_bound(KeyView(objectId, {}));
    const bool found = entry != controls_.end() && entry->first.first == objectId;
    return found ? std::move(controls_.extract(entry).mapped()) : nullptr;
}

std::vector<GenICamControlRegistry::Entry> GenICamControlRegistry::Entries() const {
    const std::lock_guard guard(lock_);
    std::vector<Entry> entries;
    entries.reserve(controls_.size());
    for (const auto& [key, control] : controls_) {
        entries.push_back({key.first, key.second, control});
    }
    return entries;
}

NodeMapFilter::NodeMapFilter(const std::wstring& filter) : parts_(SplitWString(filter, L";")) {
    if (parts_.empty()) {
        parts_.assign(ControlFunctionNameSet().begin(), ControlFunctionNameSet().end());
    }
}

bool NodeMapFilter::Matches(std::wstring_view name) const {
    // A piece matches anywhere in the name and with regard to case: "Dev;Sys" picks "MyDevice" but
    // not "mydevice".
    return std::ranges::any_of(parts_,
                               [&](const std::wstring& part) { return part == L"*" || name.find(part) != name.npos; });
}
