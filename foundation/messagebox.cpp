#include "foundation/messagebox.h"

#include <windows.h>
#include <wtsapi32.h>

#include <cstdlib>
#include <cwchar>

namespace {

constexpr DWORD kServiceSession = 0;
constexpr DWORD kNoSession = 0xFFFFFFFF;

DWORD ByteLength(const wchar_t* text) {
    return static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
}

} // namespace

int SessionAwareMessageBox(const wchar_t* text, const wchar_t* caption, unsigned style) {
    DWORD session = kServiceSession;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        session = kServiceSession;
    const DWORD console = WTSGetActiveConsoleSessionId();
    if (session != kServiceSession || console == kServiceSession || console == kNoSession)
        return MessageBoxW(nullptr, text, caption, style);

    DWORD answer = IDOK;
    WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, console, const_cast<wchar_t*>(caption), ByteLength(caption),
                    const_cast<wchar_t*>(text), ByteLength(text), style, 0, &answer, TRUE);
    return static_cast<int>(answer);
}

void FatalMemoryError(const wchar_t* text) {
    SessionAwareMessageBox(text, L"Fatal memory error.", MB_OK);
    // Ended at once: a teardown of the module's objects would run while the other threads still use them, and run out
    // of memory in turn.
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    // A process cannot outlive its own termination, but the compiler does not know that.
    std::abort();
}
