// The calls that take an id of any kind.

#include "sim/host/dispatch.h"
#include "sim/host/errors.h"
#include "sim/host/module.h"
#include "sim/host/threads.h"

using namespace sim;

std::int64_t HostGenericInquire(HostId object, std::int64_t type, void* result) {
    switch (type) {
    case V_FUNCTION_NAME:
        return AnswerText(result, type, FunctionName(static_cast<CommandCode>(object)));
    case V_THREAD_SCOPE_BEGIN:
    case V_ERROR_SCOPE_BEGIN:
        BeginErrorScope();
        return Answer(result, std::ssize(CurrentThread().savedErrors));
    case V_DRIVER_RECORD: {
        // The module asks this of ids that the application gave it, and takes 0 for "none of mine".
        const auto found = Find(object);
        return Answer(result, found ? found->FindSetting(type).value_or(0) : 0);
    }
    case V_OBJECT_KIND: {
        const auto found = Find(object);
        return Answer(result, found ? found->Type() : V_NULL);
    }
    default:
        return object ? Inquire<Object>(object, type, result) : HostAppInquire(V_DEFAULT, type, result);
    }
}

void HostGenericControl(HostId object, std::int64_t type, std::int64_t value) {
    switch (type) {
    case V_THREAD_SCOPE_END:
    case V_ERROR_SCOPE_END:
        NoteControl(object, type, value);
        return EndErrorScope();
    case V_INTERNAL_CALL_BEGIN:
    case V_INTERNAL_CALL_END:
    case V_LIBRARY_LOAD_BEGIN:
    case V_LIBRARY_LOAD_END:
        // These keep calls out of a real host's own trace, which this one does not have.
        return NoteControl(object, type, value);
    default:
        return Control<Object>(object, type, value);
    }
}

std::int64_t HostObjectInquire(HostId object, std::int64_t type, void* result) {
    // A host writes an object's type through the address without looking at it first.
    if (type == V_OBJECT_TYPE && result == nullptr) {
        Fail(V_ERROR_INVALID_PARAMETER, L"The object's type needs an address to be written to.");
        return 0;
    }
    return Inquire<Object>(object, type, result);
}

void HostObjectControl(HostId object, std::int64_t type, std::int64_t value) {
    Control<Object>(object, type, value);
}

void HostObjectFree(HostId object) {
    Free<Object>(object);
}

void HostObjectHookFunction(HostId object, std::int64_t event, HostHookFunction function, void* userData) {
    if (const auto found = Require(object))
        found->SetHook(event, {function, userData});
}

std::int64_t HostGetHookInfo(HostId event, std::int64_t type, void* result) {
    const auto object = Require(event);
    if (auto* const ofModule = dynamic_cast<HookEvent*>(object.get()))
        return ofModule->GetInformation(type, result);
    return object ? object->Inquire(type, result) : 0;
}

std::int64_t HostObjectEnumerate(HostId, std::int64_t operation, std::int64_t objectType, std::int64_t count,
                                 HostId* ids) {
    std::int64_t found = 0;
    for (const auto& object : AllObjects()) {
        if (object->Type() != objectType)
            continue;
        if (operation == V_ENUMERATE_COUNT)
            ++found;
        else if (found < count)
            ids[found++] = object->Id();
    }
    return found;
}

// This host allocates no sequences, so the sequence calls reach an object only through a test's own.

std::int64_t HostSequenceInquire(HostId sequence, std::int64_t, std::int64_t type, void* result) {
    return Inquire<Object>(sequence, type, result);
}

void HostSequenceControl(HostId sequence, std::int64_t, std::int64_t type, std::int64_t value) {
    Control<Object>(sequence, type, value);
}

void HostSequenceControlDouble(HostId sequence, std::int64_t, std::int64_t type, double value) {
    Control<Object>(sequence, type, value);
}
