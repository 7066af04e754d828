#include "foundation/cregistrykey.h"

#include <atomic>
#include <cstring>

namespace {

constexpr DWORD kNameSize = 1024;

struct TypeCode {
    RegistryValueType type;
    DWORD windowsType;
};

constexpr TypeCode kTypes[] = {
    {RegistryValueType::Dword, REG_DWORD},
    {RegistryValueType::String, REG_SZ},
    {RegistryValueType::Binary, REG_BINARY},
    {RegistryValueType::Qword, REG_QWORD},
    {RegistryValueType::ExpandString, REG_EXPAND_SZ},
    {RegistryValueType::MultiString, REG_MULTI_SZ},
};

std::atomic<bool> writesAnyRoot = false;

/// `next` is given an index, a buffer and its size, and stores that name.
template <typename Next>
bool Enumerate(HKEY key, CTable1D<CVYXString>& names, Next next) {
    names.SetSize(0);
    for (DWORD index = 0; key; ++index) {
        wchar_t name[kNameSize];
        DWORD size = kNameSize;
        if (const LSTATUS status = next(index, name, &size); status != ERROR_SUCCESS)
            return status == ERROR_NO_MORE_ITEMS;
        names.Add(name);
    }
    return false;
}

/// `list` holds terminated texts back to back, up to an empty one or to its end.
CVYXString BracketEach(const std::wstring& list) {
    CVYXString text;
    for (std::size_t start = 0; start < list.size() && list[start]; start += std::wcslen(&list[start]) + 1)
        text += CVYXString(start == 0 ? L"<%s>" : L" <%s>", &list[start]);
    return text.IsEmpty() ? L"<>" : text;
}

} // namespace

void EnableRegistryWritesAnyRoot() {
    writesAnyRoot = true;
}

void DisableRegistryWritesAnyRoot() {
    writesAnyRoot = false;
}

bool CRegistryKey::EnumSubKeys(CTable1D<CVYXString>& names) const {
    return Enumerate(key_.get(), names, [this](DWORD index, wchar_t* name, DWORD* size) {
        return RegEnumKeyExW(key_.get(), index, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

bool CRegistryKey::EnumValues(CTable1D<CVYXString>& names) const {
    return Enumerate(key_.get(), names, [this](DWORD index, wchar_t* name, DWORD* size) {
        return RegEnumValueW(key_.get(), index, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

bool CRegistryKey::ValueExists(const CVYXString& name) const {
    return IsOpen() && RegQueryValueExW(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<CRegistryKey::Value> CRegistryKey::Read(const CVYXString& name) const {
    constexpr DWORD kFirstSize = 1024;
    std::vector<BYTE> bytes;
    DWORD windowsType = REG_NONE;
    DWORD size = kFirstSize;
    LSTATUS status = IsOpen() ? ERROR_MORE_DATA : ERROR_INVALID_HANDLE;
    while (status == ERROR_MORE_DATA) {
        bytes.resize(size);
        status = RegQueryValueExW(key_.get(), name.c_str(), nullptr, &windowsType, bytes.data(), &size);
    }
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    const auto* code = std::ranges::find(kTypes, windowsType, &TypeCode::windowsType);
    return Value{code != std::end(kTypes) ? code->type : RegistryValueType::None, std::move(bytes)};
}

bool CRegistryKey::QueryValueType(const CVYXString& name, RegistryValueType& type) const {
    const std::optional<Value> value = Read(name);
    type = value ? value->type : RegistryValueType::None;
    return type != RegistryValueType::None;
}

template <typename Number>
bool CRegistryKey::ReadNumber(const CVYXString& name, RegistryValueType type, Number& number) const {
    const std::optional<Value> value = Read(name);
    if (!value || value->type != type || value->bytes.size() != sizeof number)
        return false;
    std::memcpy(&number, value->bytes.data(), sizeof number);
    return true;
}

bool CRegistryKey::QueryDword(const CVYXString& name, std::uint32_t& value) const {
    return ReadNumber(name, RegistryValueType::Dword, value);
}

bool CRegistryKey::QueryDwordAsInt64(const CVYXString& name, std::int64_t& value) const {
    std::int32_t narrow = 0;
    if (!ReadNumber(name, RegistryValueType::Dword, narrow))
        return false;
    value = narrow;
    return true;
}

bool CRegistryKey::QueryQword(const CVYXString& name, std::uint64_t& value) const {
    return ReadNumber(name, RegistryValueType::Qword, value);
}

bool CRegistryKey::QueryString(const CVYXString& name, CVYXString& value) const {
    using enum RegistryValueType;
    const std::optional<Value> stored = Read(name);
    if (!stored || (stored->type != String && stored->type != ExpandString && stored->type != MultiString))
        return false;
    // A stored text need not be terminated.
    std::wstring text(stored->bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), stored->bytes.data(), text.size() * sizeof(wchar_t));
    value = stored->type == MultiString ? BracketEach(text) : text.c_str();
    return true;
}

bool CRegistryKey::SetValue(const CVYXString& name, RegistryValueType type, const void* data, std::uint32_t size) {
    const auto* code = std::ranges::find(kTypes, type, &TypeCode::type);
    if (!IsOpen() || (rootKey_ != HKEY_CURRENT_USER && !writesAnyRoot) || code == std::end(kTypes) ||
        type == RegistryValueType::MultiString)
        return false;
    const bool written =
        Reopen(KEY_ALL_ACCESS) && RegSetValueExW(key_.get(), name.c_str(), 0, code->windowsType,
                                                 static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    dirty_ |= written;
    return Reopen(KEY_READ) && written;
}

bool CRegistryKey::SetDword(const CVYXString& name, std::uint32_t value) {
    return SetValue(name, RegistryValueType::Dword, &value, sizeof value);
}

bool CRegistryKey::SetDwordFromInt64(const CVYXString& name, std::int64_t value) {
    return SetDword(name, static_cast<std::uint32_t>(value));
}
