#include "sim/host/object.h"

#include "sim/host/application.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sim {

Object::Object(std::int64_t type, HostId ownerSystem, std::initializer_list<Setting> settings)
    : type_(type), ownerSystem_(ownerSystem), settings_(settings) {}

std::optional<std::int64_t> Object::InquireIdentity(std::int64_t type, void* result) const {
    switch (type) {
    case V_OBJECT_KIND:
    case V_OBJECT_TYPE:
        return Answer(result, type_);
    case V_OWNER_APPLICATION:
        return Answer(result, CurrentApplication());
    case V_OWNER_SYSTEM:
        return Answer(result, type_ == V_SYSTEM ? id_ : OwnerSystem());
    case V_OBJECT_NAME:
    case V_OBJECT_NAME | V_STRING_SIZE: {
        const std::lock_guard guard(lock_);
        return AnswerText(result, type, name_);
    }
    default:
        return std::nullopt;
    }
}

std::int64_t Object::Inquire(std::int64_t type, void* result) {
    if (const auto answer = InquireIdentity(type, result))
        return *answer;
    if (const auto value = FindSetting(type))
        return Answer(result, *value);
    Fail(V_ERROR_NOT_SUPPORTED, L"The object does not have this inquire type.");
    return 0;
}

void Object::Control(std::int64_t type, ControlValue value) {
    if (type == V_OBJECT_NAME) {
        const std::lock_guard guard(lock_);
        name_ = value.integer ? reinterpret_cast<const wchar_t*>(value.integer) : L"";
    } else if (FindSetting(type)) {
        StoreSetting(type, value.integer);
    } else {
        Fail(V_ERROR_NOT_SUPPORTED, L"The object does not have this control type.");
    }
}

std::optional<std::int64_t> Object::FindSetting(std::int64_t type) const {
    const std::lock_guard guard(lock_);
    const auto found = std::ranges::find(settings_, type, &Setting::first);
    return found == settings_.end() ? std::nullopt : std::optional(found->second);
}

void Object::StoreSetting(std::int64_t type, std::int64_t value) {
    const std::lock_guard guard(lock_);
    if (const auto found = std::ranges::find(settings_, type, &Setting::first); found != settings_.end())
        found->second = value;
    else
        settings_.emplace_back(type, value);
}

void Object::SetHook(std::int64_t event, Hook hook) {
    const std::pair entry(event & ~V_UNHOOK, hook);
    const std::lock_guard guard(lock_);
    if (!(event & V_UNHOOK))
        hooks_.push_back(entry);
    else if (const auto found = std::ranges::find(hooks_, entry); found != hooks_.end())
        hooks_.erase(found);
}

void Object::RunHooks(std::int64_t event, std::initializer_list<Setting> information) {
    std::vector<Hook> due;
    {
        const std::lock_guard guard(lock_);
        for (const auto& [hookedEvent, hook] : hooks_) {
            if (hookedEvent == event)
                due.push_back(hook);
        }
    }
    if (due.empty())
        return;
    const HostId eventId = Register(std::make_shared<Object>(V_HOOK_EVENT, OwnerSystem(), information));
    for (const Hook& hook : due)
        hook.function(event, eventId, hook.userData);
    Unregister(eventId);
}

void Free(Object& object) {
    object.RunHooks(V_OBJECT_FREE, {{V_OBJECT_ID, object.Id()}});
    object.OnFree();
    Unregister(object.Id());
}

std::int64_t Answer(void* result, std::int64_t value) {
    if (result)
        std::memcpy(result, &value, sizeof value);
    return value;
}

std::int64_t AnswerText(void* result, std::int64_t type, std::wstring_view text) {
    if ((type & V_TYPE_MODIFIER_MASK) == V_STRING_SIZE)
        return Answer(result, std::ssize(text) + 1);
    if (result)
        *std::ranges::copy(text, static_cast<wchar_t*>(result)).out = L'\0';
    return 0;
}

} // namespace sim
