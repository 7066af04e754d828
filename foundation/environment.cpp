#include "foundation/environment.h"

#include "foundation/cregistrykey.h"
#include "foundation/criticalsection.h"

namespace {

/// `query` is given an open key and the name of the value.
template <typename Query>
bool ReadDebugValue(std::wstring_view name, Query query) {
    const std::size_t nameStart = name.rfind(L'\\') + 1;
    CVYXString path(L"Settings\\Debug\\");
    path += CVYXString(name.substr(0, nameStart));
    for (const RegistryRoot root : {RegistryRoot::UserRuntime, RegistryRoot::MachineRuntime}) {
        if (query(CRegistryKey(root, path, false), CVYXString(name.substr(nameStart))))
            return true;
    }
    return false;
}

bool ReadDebugFolder(const wchar_t* name, CVYXString& value) {
    CVYXString folder;
    if (!ReadDebugSetting(name, folder) || !DirectoryExists(folder.c_str()))
        return false;
    value = folder;
    return true;
}

bool ReadVariable(const wchar_t* name, CVYXString& value) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return false;
    // Another thread may lengthen the variable between two calls.
    do {
        value.SetLength(size - 1);
        size = GetEnvironmentVariableW(name, value.Data(), size);
    } while (size > value.Length());
    value.SetLength(size);
    return true;
}

DWORD AttributesOf(const wchar_t* path) {
    return path && *path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool ReadDebugSetting(const CVYXString& name, CVYXString& value) {
    return ReadDebugValue(name.View(), [&](const CRegistryKey& key, const CVYXString& valueName) {
        return key.QueryString(valueName, value);
    });
}

bool ReadDebugSetting(const CVYXString& name, std::uint64_t& value) {
    return ReadDebugValue(name.View(), [&](const CRegistryKey& key, const CVYXString& valueName) {
        return key.QueryQword(valueName, value);
    });
}

bool GetEnvironmentSetting(CVYXString& value, const wchar_t* name) {
    if (EqualsIgnoringCase(name, L"TEMP"))
        return ReadDebugFolder(L"TempFolder", value) || ReadVariable(name, value);
    if (EqualsIgnoringCase(name, L"TRACEFOLDER"))
        return ReadDebugFolder(L"TraceFolder", value) || ReadVariable(name, value) ||
               GetEnvironmentSetting(value, L"TEMP");
    return (EqualsIgnoringCase(name, L"VYX_PATH") && ReadVariable(L"VYX_PATH64", value)) || ReadVariable(name, value);
}

bool DirectoryExists(const wchar_t* path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const wchar_t* path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CVYXString GetInstallFolder() {
    static constinit SlimLock folderLock;
    static CVYXString folder;
    const std::lock_guard lock(folderLock);
    if (folder.IsEmpty() && CRegistryKey(RegistryRoot::Install, L"", false).QueryString(L"INSTALLDIR", folder) &&
        folder.View().ends_with(L'\\'))
        folder.DropRight(1);
    return folder;
}

const CVYXString& GetToolsFolder() {
    static const CVYXString folder = [] {
        CVYXString path = GetInstallFolder();
        path.AppendPath(L"tools");
        return path;
    }();
    return folder;
}
