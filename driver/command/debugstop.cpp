#include "driver/command/debugstop.h"

#include <dbghelp.h>

#include <algorithm>
#include <atomic>
#include <iterator>

#include "foundation/cregistrycontrols.h"
#include "foundation/cvyxstring.h"
#include "foundation/messagebox.h"
#include "foundation/uniquehandle.h"

namespace {

constexpr std::int64_t kNotSet = -1;
constexpr std::int32_t kStopOnErrorsBit = 2;
constexpr std::int64_t kMaxMessageLength = 1023;

std::int64_t ReadSetting(const wchar_t* name) {
    return CRegistryControls::Instance().GetValue64(SettingsSection::Debug, name, kNotSet);
}

struct DebugSettings {
    std::atomic<bool> stopsEnabled =
        (CRegistryControls::Instance().GetValue(SettingsSection::Debug, L"DebugInternalError", 0) & kStopOnErrorsBit) !=
        0;
    std::int64_t code = ReadSetting(L"StopOnErrCode");
    std::array<std::int64_t, 3> subCodes{ReadSetting(L"StopOnSub1ErrCode"), ReadSetting(L"StopOnSub2ErrCode"),
                                         ReadSetting(L"StopOnSub3ErrCode")};
    bool writesDump = ReadSetting(L"DumpErrorCallStack") != kNotSet;
};

DebugSettings& Settings() {
    static DebugSettings settings;
    return settings;
}

/// Describes this point as a fault, so that a debugger opens the dump at the stopping thread's call stack.
void DumpCallingThread() {
    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    EXCEPTION_POINTERS exception{&record, &context};
    WriteCrashMiniDump(L"Driver", &exception);
}

UniqueHandle CreateDumpFile(const wchar_t* component) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t folder[256] = {};
    if (GetEnvironmentVariableW(L"Temp", folder, std::size(folder)) >= std::size(folder)) {
        folder[0] = L'\0';
    }
    CreateDirectoryW(folder, nullptr);

    wchar_t path[MAX_PATH];
    SPrintfW(path, std::size(path), L"%s\\Imaging-%s-%04d%02d%02d-%02d%02d%02d-%ld-%ld.dmp", folder, component,
             now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId(),
             GetCurrentThreadId());
    return UniqueHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, 0, nullptr));
}

} // namespace

bool IsDebugStopRequested(std::int64_t code, const std::array<std::int64_t, 3>& subCodes) {
    const DebugSettings& settings = Settings();
    if (!settings.stopsEnabled || code != settings.code) {
        return false;
    }
    // A setting that is not set matches anything, but only when none that follows it is set.
    const auto firstDifference = std::ranges::mismatch(settings.subCodes, subCodes).in1;
    return std::all_of(firstDifference, settings.subCodes.end(), [](std::int64_t wanted) { return wanted == kNotSet; });
}

void StopOnError(const std::array<const wchar_t*, 4>& texts) {
    if (Settings().writesDump) {
        DumpCallingThread();
    }
    const CVYXString message(L"The following error has been detected in %s:\n\n%s\n%s\n%s\n%s\n\n"
                             L"Do you want to break into the debugger?\n\n"
                             L"Clicking Cancel will disable this popup for the current process.",
                             L"Driver Internal Error:", texts[0], texts[1], texts[2], texts[3]);
    const int answer = SessionAwareMessageBox(message.Mid(0, std::min(message.Length(), kMaxMessageLength)).c_str(),
                                              L"Debug Internal Error", MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST);
    if (answer == IDYES) {
        DebugBreak();
    } else if (answer == IDCANCEL) {
        Settings().stopsEnabled = false;
    }
}

bool WriteCrashMiniDump(const wchar_t* component, EXCEPTION_POINTERS* exception) {
    const UniqueModule library(LoadLibraryW(L"dbghelp.dll"));
    if (!library) {
        return false;
    }
    const UniqueHandle file = CreateDumpFile(component);
    auto* writeDump = FindExport<decltype(MiniDumpWriteDump)>(library.get(), "MiniDumpWriteDump");
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), exception, TRUE};
    return file && writeDump != nullptr &&
           writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(), MiniDumpWithDataSegs, &information,
                     nullptr, nullptr);
}
