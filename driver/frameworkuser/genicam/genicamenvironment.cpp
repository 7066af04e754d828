/*
 * Checks that a GenICam installation can be used and publishes its folders through environment
 * variables of the process. Both public steps build their paths from GetGenICamRoot. The check is
 * more than a query, as it also sets GENICAM_ROOT, while the preparation sets the search path, the
 * cache and the log configuration. Failures are recorded in the thread context.
 */
#include "driver/frameworkuser/genicam/genicamenvironment.h"

#include "driver/command/vddriverthreadcontext.h"
#include "foundation/environment.h"
#include "foundation/uniquehandle.h"

#include <algorithm>

namespace {

constexpr wchar_t kInstallationVariable[] = L"VYX_GENICAM_PATH";

CVYXString Joined(CVYXString folder, const wchar_t* part) {
    folder.AppendPath(part);
    return folder;
}

bool ContainsIgnoringCase(std::wstring_view text, std::wstring_view part) {
    // Folds the letters A to Z only; other characters must match exactly.
    const auto lower = [](wchar_t c) -> wchar_t { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    return !std::ranges::search(text, part, {}, lower, lower).empty();
}

void AddToSearchPath(const CVYXString& folder) {
    CVYXString path;
    GetEnvironmentSetting(path, L"PATH");
    // Keeps repeated calls from adding the folder again. It is searched for as plain text anywhere
    // in the path.
    if (ContainsIgnoringCase(path.View(), folder.View())) {
        return;
    }
    if (!path.IsEmpty() && !path.View().ends_with(L';')) {
        path.AppendPath(L";");
    }
    SetEnvironmentVariableW(L"PATH", (path + folder).c_str());
}

/// What is wrong with the installation, or null.
const wchar_t* FindInstallationFault() {
    // Only the variable's presence matters here; GetGenICamRoot reads its value again.
    if (CVYXString folder; !GetEnvironmentSetting(folder, kInstallationVariable)) {
        return L"VYX_GENICAM_PATH environment variable does not exist.";
    }
    const CVYXString root = GetGenICamRoot();
    SetEnvironmentVariableW(L"GENICAM_ROOT", root.c_str());
    if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return L"GenICam is not properly installed.";
    }
    // Loads the library only to see whether that works; the temporary handle releases it at once.
    if (!UniqueModule(LoadLibraryW(L"xmllite.dll"))) {
        return L"A required software component, XMLLite, is missing. XMLLite can be downloaded from Microsoft Download "
               L"Center.";
    }
    return nullptr;
}

} // namespace

CVYXString GetGenICamRoot() {
    CVYXString folder;
    GetEnvironmentSetting(folder, kInstallationVariable);
    return Joined(folder, L"v3_1");
}

bool CheckGenICamInstallation(VDDriverThreadContext& thread) {
    const wchar_t* fault = FindInstallationFault();
    if (fault != nullptr) {
        thread.SetErrorSubWithTexts(errors::GenICamEnvironmentError, fault);
    }
    return fault == nullptr;
}

void PrepareGenICamEnvironment(VDDriverThreadContext& thread) {
    const CVYXString root = GetGenICamRoot();
    // Done first, so the search path is set even when the missing repository ends the function
    // below.
    AddToSearchPath(Joined(root, L"\\bin\\Win64_x64\\"));

    CVYXString repository;
    if (!GetEnvironmentSetting(repository, L"VYX_XML_REPOSITORY")) {
        thread.SetErrorSubWithTexts(errors::GenICamInitFailed,
                                    L"VYX_XML_REPOSITORY environment variable does not exist.");
        return;
    }
    const CVYXString cache = Joined(repository, L"Cache");
    // The result is ignored, since the folder usually exists from an earlier run. Only the last
    // level is created, so the repository itself must exist.
    CreateDirectoryW(cache.c_str(), nullptr);
    SetEnvironmentVariableW(L"GENICAM_CACHE_V3_1", cache.c_str());
    SetEnvironmentVariableW(L"GENICAM_LOG_CONFIG_V3_1", Joined(root, L"log/config/DebugLogging.properties").c_str());
}
