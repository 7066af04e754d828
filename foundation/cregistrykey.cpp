#include "foundation/cregistrykey.h"

#include <ctime>
#include <cwctype>

namespace {

std::wstring Join(std::wstring_view path, std::wstring_view part) {
    std::wstring joined(path);
    if (!path.empty() && !part.empty())
        joined += L'\\';
    return joined.append(part);
}

std::wstring WithoutTrailingBackslashes(std::wstring_view path) {
    return std::wstring(path.substr(0, path.find_last_not_of(L'\\') + 1));
}

bool MentionsVolatile(std::wstring path) {
    std::ranges::transform(path, path.begin(), [](wchar_t character) { return std::towlower(character); });
    return path.find(L"volatile") != std::wstring::npos;
}

/// The path from the root key of a location to a path below that location.
std::optional<std::wstring> PathBelow(const RegistryLocation& location, std::wstring_view path) {
    if (!location.takesServiceName)
        return Join(location.path, path);
    if (path.empty())
        return std::nullopt;
    const std::wstring service(path.substr(0, path.find(L'\\')));
    return std::wstring(CVYXString(location.path, service).View()).append(path.substr(service.size()));
}

std::optional<std::wstring> Navigate(const std::wstring& path, std::wstring_view relative) {
    constexpr std::wstring_view kUp = L"..", kUpAndOn = L"..\\";
    if (relative.starts_with(L'\\'))
        return Navigate({}, relative.substr(1));
    if (relative != kUp && !relative.starts_with(kUpAndOn))
        return WithoutTrailingBackslashes(Join(path, relative));
    if (path.empty())
        return std::nullopt;
    const std::wstring parent = WithoutTrailingBackslashes(path.substr(0, path.rfind(L'\\') + 1));
    return Navigate(parent, relative.substr(std::min(relative.size(), kUpAndOn.size())));
}

std::wstring ProcessName() {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* backslash = std::wcsrchr(path, L'\\');
    return backslash ? backslash + 1 : L"";
}

} // namespace

bool CRegistryKey::Open(RegistryRoot root, const CVYXString& path, bool create) {
    Close();
    if (root == RegistryRoot::FullPath) {
        const std::int64_t backslash = path.Find(L'\\');
        HKEY rootKey = backslash != CVYXString::kNotFound ? FindRootKey(path.Mid(0, backslash).View()) : nullptr;
        return rootKey && OpenPath(rootKey, path.Mid(backslash + 1).c_str(), create, false);
    }

    const RegistryLocation* location = FindRegistryLocation(root);
    if (!location || (location->isVolatile && create && !PrepareVolatileBranch(*location)))
        return false;
    const std::optional<std::wstring> fullPath = PathBelow(*location, path.View());
    return fullPath && OpenPath(location->rootKey, *fullPath, create, location->isVolatile);
}

/// Creates the lasting parent first, since every missing level above a volatile key would become volatile too.
bool CRegistryKey::PrepareVolatileBranch(const RegistryLocation& location) {
    if (!location.parent || !CRegistryKey(*location.parent, L"", true).IsOpen())
        return false;
    CRegistryKey branch(location.id, L"", false);
    if (branch.IsOpen())
        return true;
    if (!branch.OpenPath(location.rootKey, location.path, true, true))
        return false;

    const auto setText = [&](const wchar_t* name, const std::wstring& text) {
        branch.SetValue(name, RegistryValueType::String, text.c_str(),
                        static_cast<std::uint32_t>(text.size() * sizeof(wchar_t)));
    };
    branch.SetDwordFromInt64(L"Creation Time", std::time(nullptr));
    setText(L"Process Name", ProcessName());
    setText(L"PathCreator", location.path);
    return true;
}

bool CRegistryKey::OpenPath(HKEY rootKey, std::wstring path, bool create, bool mayCreateVolatile) {
    path_ = WithoutTrailingBackslashes(path);
    volatile_ = MentionsVolatile(std::move(path));
    rootKey_ = rootKey;
    HKEY key = nullptr;
    if (rootKey == HKEY_CURRENT_USER && RegOpenCurrentUser(KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
        currentUser_.reset(key);

    if (!create) {
        Reopen(KEY_READ);
    } else if ((!volatile_ || mayCreateVolatile) &&
               RegCreateKeyExW(RootHandle(), path_.c_str(), 0, nullptr, CreationOptions(), KEY_READ, nullptr, &key,
                               nullptr) == ERROR_SUCCESS) {
        key_.reset(key);
        dirty_ = true;
    }
    if (!IsOpen())
        Close();
    return IsOpen();
}

bool CRegistryKey::Reopen(REGSAM access) {
    HKEY key = nullptr;
    key_.reset(RegOpenKeyExW(RootHandle(), path_.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr);
    return IsOpen();
}

bool CRegistryKey::Close() {
    if (dirty_ && IsOpen())
        RegFlushKey(key_.get());
    const bool keyClosed = IsOpen() && RegCloseKey(key_.release()) == ERROR_SUCCESS;
    const bool rootClosed = !currentUser_ || RegCloseKey(currentUser_.release()) == ERROR_SUCCESS;
    rootKey_ = nullptr;
    path_.clear();
    volatile_ = dirty_ = false;
    return keyClosed && rootClosed;
}

bool CRegistryKey::ChangeKey(const CVYXString& relativePath) {
    if (!IsOpen() || relativePath.IsEmpty())
        return false;
    const std::optional<std::wstring> path = Navigate(path_, relativePath.View());
    if (!path) {
        key_.reset();
        return false;
    }
    path_ = *path;
    volatile_ = MentionsVolatile(path_);
    return Reopen(KEY_READ);
}

bool CRegistryKey::CreateSubKey(const CVYXString& relativePath) {
    if (!IsOpen())
        return false;
    const std::wstring path = WithoutTrailingBackslashes(relativePath.View());
    HKEY created = nullptr;
    const bool done = Reopen(KEY_ALL_ACCESS) && RegCreateKeyExW(key_.get(), path.c_str(), 0, nullptr, CreationOptions(),
                                                                KEY_READ, nullptr, &created, nullptr) == ERROR_SUCCESS;
    const UniqueKey subKey(done ? created : nullptr);
    dirty_ |= done;
    return Reopen(KEY_READ) && done;
}

bool CRegistryKey::SubKeyExists(const CVYXString& relativePath) const {
    CVYXString path;
    GetFullPath(path);
    path.AppendPath(relativePath.c_str());
    return IsOpen() && CRegistryKey(RegistryRoot::FullPath, path, false).IsOpen();
}

void CRegistryKey::GetFullPath(CVYXString& path) const {
    path = IsOpen() ? Join(RootKeyName(rootKey_), path_).c_str() : L"";
}
