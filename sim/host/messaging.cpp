// The calls behind the feature browser: mailboxes and the HTTP server.

#include "sim/host/mailbox.h"

#include <map>
#include <mutex>

namespace sim {
namespace {

std::atomic<bool> httpStartFails = false;

/// Keeps what it is told, and serves nothing.
class HttpServer : public Object {
public:
    explicit HttpServer(HostId ownerSystem) : Object(V_HTTP_SERVER, ownerSystem, {{V_HTTP_STATUS, V_HTTP_STOP}}) {}

    std::int64_t Inquire(std::int64_t type, void* result) override {
        const std::int64_t plainType = type & ~V_TYPE_MODIFIER_MASK;
        if (!IsText(plainType))
            return Object::Inquire(type, result);
        const std::lock_guard guard(textsLock_);
        return AnswerText(result, type, texts_[plainType]);
    }

    void Control(std::int64_t type, ControlValue value) override {
        const std::lock_guard guard(textsLock_);
        if (IsText(type) && value.integer != 0)
            texts_[type] = reinterpret_cast<const wchar_t*>(value.integer);
        else if (type == V_HTTP_START && (httpStartFails || texts_[V_HTTP_ADDRESS].empty()))
            Fail(V_ERROR_OUT_OF_RESOURCES, L"The server cannot listen on its address.");
        else if (type == V_HTTP_START || type == V_HTTP_STOP)
            StoreSetting(V_HTTP_STATUS, type);
        else
            Object::Control(type, value);
    }

private:
    static bool IsText(std::int64_t type) { return type == V_HTTP_ADDRESS || type == V_HTTP_ROOT_FOLDER; }

    Lock textsLock_;
    std::map<std::int64_t, std::wstring> texts_;
};

} // namespace

bool WaitForMessage(HostId mailbox, DWORD timeoutMs) {
    const auto found = Require<Mailbox>(mailbox);
    return found && found->WaitForMessage(timeoutMs);
}

void FailHttpStart(bool fail) {
    httpStartFails = fail;
}

} // namespace sim

using namespace sim;

HostId HostObjectAlloc(HostId system, std::int64_t objectType, std::int64_t, HostId* object) {
    if (objectType == V_MESSAGE_MAILBOX)
        return Answer(object, Allocate(std::make_shared<Mailbox>(system)));
    if (objectType == V_HTTP_SERVER)
        return Answer(object, Allocate(std::make_shared<HttpServer>(system)));
    Fail(V_ERROR_NOT_SUPPORTED, L"The host has no object of this type.");
    return Answer(object, V_NULL);
}

std::int64_t HostMessageRead(HostId mailbox, void* body, std::int64_t capacity, std::int64_t* length, std::int64_t* tag,
                             std::int64_t* status, std::int64_t) {
    const auto found = Require<Mailbox>(mailbox);
    Answer(status, 0);
    return Answer(length, found ? found->Read(body, capacity, tag) : Answer(tag, 0));
}

void HostMessageWrite(HostId mailbox, const void* body, std::int64_t length, std::int64_t tag, std::int64_t) {
    if (length < 0 || (length > 0 && !body))
        return Fail(V_ERROR_INVALID_PARAMETER, L"The message has no body of that length.");
    if (const auto found = Require<Mailbox>(mailbox))
        found->Write(length > 0 ? std::string(static_cast<const char*>(body), length) : std::string(), tag);
}
