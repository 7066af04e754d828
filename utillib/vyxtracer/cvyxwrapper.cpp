/*
 * Binds to vyx.dll at run time and forwards tracing calls to it. The single instance loads the
 * library and checks its version when first asked for; later calls look up an entry point on first
 * use and obtain an application before they go through. If the library or the entry point is
 * missing, a trace is dropped and the timer reads 0.
 */
#include "utillib/vyxtracer/cvyxwrapper.h"

#include "foundation/cvyxstring.h"
#include "foundation/environment.h"
#include "foundation/messagebox.h"
#include "foundation/uniquehandle.h"
#include "host/constants.h"
#include "utillib/vyxtracer/fileversion.h"

#include <array>
#include <atomic>
#include <string>

namespace {

constexpr int kSupportedMajorVersion = 10;

template <typename... Values>
void ShowLoadFailureOnce(const wchar_t* format, Values... values) {
    // Each set of argument types has its own flag, so the load failure and the version failure can
    // each be shown once.
    static std::atomic<bool> shown = false;
    if (shown.exchange(true))
        return;
    std::array<wchar_t, 360> text{};
    SPrintfW(text.data(), text.size(), format, values...);
    SessionAwareMessageBox(text.data(), L"VYX Error", MB_OK);
}

HMODULE LoadHostLibrary() {
    if (const HMODULE module = LoadLibraryW(L"vyx.dll"))
        return module;
    DWORD error = GetLastError();

    // An empty folder would name the root of the current drive, where anyone may have put a library.
    CVYXString folder;
    if (GetEnvironmentSetting(folder, L"VYX_PATH") && !folder.IsEmpty()) {
        if (const HMODULE module = LoadLibraryW((std::wstring(folder.c_str()) + L"\\vyx.dll").c_str()))
            return module;
        // The message reports the last attempt, so this replaces the error of the first.
        error = GetLastError();
    }
    ShowLoadFailureOnce(L"Could not load VYX.DLL. Error = %d", static_cast<int>(error));
    return nullptr;
}

/// A library whose path or version cannot be read passes.
bool CheckVersion(HMODULE module) {
    std::array<wchar_t, MAX_PATH> path{};
    // A truncated path still returns a nonzero length and shows only in the last error, so a stale
    // one must be cleared first.
    SetLastError(ERROR_SUCCESS);
    if (GetModuleFileNameW(module, path.data(), MAX_PATH) == 0 || GetLastError() != ERROR_SUCCESS)
        return true;

    const int major = GetFileProductVersion(path.data()).major;
    if (major == 0 || major == kSupportedMajorVersion)
        return true;
    FreeLibrary(module);
    ShowLoadFailureOnce(L"Loaded an incompatible version of vyx.dll from %s (version %d != %d). Unloading", path.data(),
                        major, kSupportedMajorVersion);
    return false;
}

} // namespace

template <typename Function>
Function CVyxWrapper::LookUp(Function& entryPoint, const char* name) {
    // A found address is kept; a failed lookup leaves the pointer null and is tried again at the
    // next call.
    if (!entryPoint)
        entryPoint = FindExport<std::remove_pointer_t<Function>>(module_, name);
    return entryPoint;
}

CVyxWrapper& CVyxWrapper::Instance() {
    static CVyxWrapper wrapper;
    return wrapper;
}

CVyxWrapper::CVyxWrapper() {
    const HMODULE module = LoadHostLibrary();
    if (!module || !CheckVersion(module))
        return;

    module_ = module;
    // Both names fill the same pointer, and the second is tried only when the first is missing.
    const bool canAllocate = LookUp(alloc_, "VappAllocW") || LookUp(alloc_, "VappAlloc");
    if (!canAllocate || !GetProcAddress(module_, "VappFree"))
        SessionAwareMessageBox(L"Could not find VappAlloc/VappFree in VYX.DLL.", L"VYX Wrapper Error", MB_OK);
}

HostId CVyxWrapper::GetApplication() {
    if (!alloc_)
        return applicationId_;

    if (const auto inquire = LookUp(inquire_, "VappInquire"))
        inquire(V_DEFAULT, V_CURRENT_APPLICATION, &applicationId_);
    // A new application is allocated only when the host names no current one, so an existing one
    // is shared.
    if (applicationId_ == 0)
        applicationId_ = alloc_(nullptr, V_QUIET, nullptr);
    return applicationId_;
}

bool CVyxWrapper::PrepareCall() {
    if (module_ && applicationId_ == 0)
        GetApplication();
    return IsLoaded();
}

void CVyxWrapper::FuncMDTrace(HostTraceControl* control, HostTraceRecord kind, const void* text) {
    // PrepareCall comes first, so that nothing is looked up without a library.
    if (const auto trace = PrepareCall() ? LookUp(trace_, "VfuncMDTrace") : nullptr)
        trace(control, kind, text);
}

double CVyxWrapper::FuncTraceTimerRead() {
    double seconds = 0.0;
    if (const auto read = PrepareCall() ? LookUp(timer_, "VfuncTraceTimerRead") : nullptr)
        read(&seconds);
    return seconds;
}
