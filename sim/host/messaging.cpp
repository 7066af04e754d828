#include "sim/host/object.h"

using namespace sim;

HostId HostObjectAlloc(HostId, std::int64_t, std::int64_t, HostId* object) {
    Fail(V_ERROR_NOT_SUPPORTED, L"The host has no object of this type.");
    return Answer(object, V_NULL);
}

std::int64_t HostMessageRead(HostId, void*, std::int64_t, std::int64_t* length, std::int64_t*, std::int64_t*,
                             std::int64_t) {
    Fail(V_ERROR_INVALID_ID, L"The identifier names no mailbox.");
    return Answer(length, 0);
}

void HostMessageWrite(HostId, const void*, std::int64_t, std::int64_t, std::int64_t) {
    Fail(V_ERROR_INVALID_ID, L"The identifier names no mailbox.");
}
