#pragma once

#include "sim/host/object.h"

// The one road of every control and inquire call: past what tests have set up, to the object.

namespace sim {

/// Logs a control call and shows it to the observer.
void NoteControl(HostId object, std::int64_t type, ControlValue value);

/// The answer of a test's handler, when there is one for this object and type.
std::optional<std::int64_t> InquireOverride(HostId object, std::int64_t type, void* result);

/// Drops the log, the observer and the handlers.
void ResetDispatch();

template <typename Kind>
std::int64_t Inquire(HostId id, std::int64_t type, void* result) {
    if (const auto answer = InquireOverride(id, type, result))
        return *answer;
    const auto object = Require<Kind>(id);
    return object ? object->Inquire(type, result) : 0;
}

template <typename Kind>
void Control(HostId id, std::int64_t type, ControlValue value) {
    NoteControl(id, type, value);
    if (const auto object = Require<Kind>(id))
        object->Control(type, value);
}

} // namespace sim
