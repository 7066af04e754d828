#pragma once

#include "foundation/criticalsection.h"
#include "sim/host/threadstate.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace sim {

/// The value of a control call.
struct ControlValue {
    ControlValue(std::int64_t value) : integer(value), real(static_cast<double>(value)), isDouble(false) {}
    ControlValue(double value) : integer(static_cast<std::int64_t>(value)), real(value), isDouble(true) {}

    std::int64_t integer;
    double real;
    bool isDouble;
};

/// A type with its value.
using Setting = std::pair<std::int64_t, std::int64_t>;

/// Anything that has a host id. The object table owns it, and a call in progress shares it, so it outlives a concurrent
/// free. Any thread may call; `lock_` guards the name, the settings and the hooks, and is never held across a call out.
///
/// A new kind of object derives from this class, overrides what it adds, and is entered with `Allocate`.
class Object {
public:
    /// `settings` are the types that the object stores and answers as they are, with their first values.
    Object(std::int64_t type, HostId ownerSystem, std::initializer_list<Setting> settings = {});
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    HostId Id() const { return id_; }
    std::int64_t Type() const { return type_; }
    HostId OwnerSystem() const { return ownerSystem_; }
    void SetOwnerSystem(HostId system) { ownerSystem_ = system; }

    /// Answers the object's identity and its settings. Any other type fails.
    virtual std::int64_t Inquire(std::int64_t type, void* result);
    /// Changes the object's name or one of its settings. Any other type fails.
    virtual void Control(std::int64_t type, ControlValue value);
    /// Runs when the object is freed, after its V_OBJECT_FREE hooks and while its id is still valid.
    virtual void OnFree() {}

    /// Adds a hook; with V_UNHOOK in `event`, removes the equal one.
    virtual void SetHook(std::int64_t event, Hook hook);
    /// Calls the hooks of an event on this thread. `information` is what the hook-information calls answer meanwhile.
    void RunHooks(std::int64_t event, std::initializer_list<Setting> information);

    /// A kind of object that keeps its settings elsewhere overrides both of these.
    virtual std::optional<std::int64_t> FindSetting(std::int64_t type) const;
    /// Stores a setting whether or not the object has had it before.
    virtual void StoreSetting(std::int64_t type, std::int64_t value);

protected:
    /// Answers the types that the host serves for every object; nothing for any other.
    std::optional<std::int64_t> InquireIdentity(std::int64_t type, void* result) const;

private:
    friend HostId Register(std::shared_ptr<Object> object, HostId fixedId);

    HostId id_ = 0;
    const std::int64_t type_;
    std::atomic<HostId> ownerSystem_;
    mutable CriticalSection lock_;
    std::wstring name_;
    std::vector<Setting> settings_;
    std::vector<std::pair<std::int64_t, Hook>> hooks_;
};

// The object table.

/// Enters an object under a new id, or under the fixed id of a built-in object. Ids are never used twice.
HostId Register(std::shared_ptr<Object> object, HostId fixedId = 0);
void Unregister(HostId id);
std::shared_ptr<Object> Find(HostId id);
/// The allocated objects, without the built-in ones, oldest first.
std::vector<std::shared_ptr<Object>> AllObjects();

/// Counts an allocation. False, with an error pending, for the one that a test wants to fail.
bool AdmitAllocation(std::int64_t objectType);

/// Registers an object if its allocation is admitted; else returns 0.
HostId Allocate(std::shared_ptr<Object> object);

/// The object of an id when it is a `Kind`; else null, with an error pending.
template <typename Kind = Object>
std::shared_ptr<Kind> Require(HostId id) {
    auto object = std::dynamic_pointer_cast<Kind>(Find(id));
    if (!object)
        Fail(V_ERROR_INVALID_ID, L"The identifier names no object of the kind needed.");
    return object;
}

void Free(Object& object);

template <typename Kind>
void Free(HostId id) {
    if (const auto object = Require<Kind>(id))
        Free(*object);
}

// Answers. Each writes to `result` unless that is null, and returns what the call returns.

std::int64_t Answer(void* result, std::int64_t value);
/// Answers the text, or its length when `type` has V_STRING_SIZE.
std::int64_t AnswerText(void* result, std::int64_t type, std::wstring_view text);

} // namespace sim
