#pragma once

#include "sim/host/object.h"

namespace sim {

/// An id for a record of the module: an event, a thread object or a hook event.
class RecordObject : public Object {
public:
    RecordObject(std::int64_t type, HostId ownerSystem, void* record)
        : Object(type, ownerSystem, {{V_DRIVER_RECORD, AddressValue(record)}, {V_OBJECT_CONTROL_1043, 0}}) {}
};

/// The event id that the module gives to hook functions. The module answers what is asked about it.
class HookEvent : public RecordObject {
public:
    HookEvent(HostId ownerSystem, void* record) : RecordObject(V_HOOK_EVENT, ownerSystem, record) {}

    std::int64_t GetInformation(std::int64_t type, void* result);
};

} // namespace sim
