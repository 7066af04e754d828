#include "foundation/process.h"

#include <atomic>

namespace {

std::atomic<HMODULE> moduleHandle;

bool QueryAdministratorMembership() {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    BOOL member = FALSE;
    const bool answered = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return answered && member;
}

} // namespace

HMODULE ModuleHandle() {
    return moduleHandle;
}

void SetModuleHandle(HMODULE module) {
    moduleHandle = module;
}

bool IsProcessAdministrator() {
    static const bool administrator = QueryAdministratorMembership();
    return administrator;
}
