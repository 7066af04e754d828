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

UniqueHandle StartProcess(ProcessStart start) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpTitle = const_cast<wchar_t*>(start.consoleTitle);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(start.program, start.commandLine.data(), nullptr, nullptr, FALSE,
                        start.consoleTitle ? CREATE_NEW_CONSOLE : 0, nullptr, start.folder, &startup, &started))
        return {};
    CloseHandle(started.hThread);
    return UniqueHandle(started.hProcess);
}
