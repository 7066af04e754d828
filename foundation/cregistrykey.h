#pragma once

#include "foundation/cvyxstring.h"
#include "foundation/registryroot.h"
#include "foundation/uniquehandle.h"

#include <optional>
#include <string>
#include <vector>

enum class RegistryValueType { None, Dword, String, Binary, Qword, ExpandString, MultiString };

/// A key of the registry that can move up and down the tree. It is open for reading, and for writing only during a
/// write. Every operation reports failure by its result alone, and a failed query leaves its output as it was. One
/// thread uses it at a time.
class CRegistryKey {
public:
    CRegistryKey() = default;
    CRegistryKey(RegistryRoot root, const CVYXString& path, bool create) { Open(root, path, create); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;
    ~CRegistryKey() { Close(); }

    bool Open(RegistryRoot root, const CVYXString& path, bool create);
    /// Flushes what was written. False when nothing was open.
    bool Close();
    bool IsOpen() const { return key_ != nullptr; }

    /// Moves to a path below this key, to one that begins with "..", or with a leading backslash to one below the root
    /// key. An empty path changes nothing and gives false; any other failure leaves no key open.
    bool ChangeKey(const CVYXString& relativePath);
    bool CreateSubKey(const CVYXString& relativePath);
    bool SubKeyExists(const CVYXString& relativePath) const;
    bool EnumSubKeys(CTable1D<CVYXString>& names) const;
    void GetFullPath(CVYXString& path) const;

    bool ValueExists(const CVYXString& name) const;
    bool EnumValues(CTable1D<CVYXString>& names) const;
    bool QueryValueType(const CVYXString& name, RegistryValueType& type) const;
    bool QueryDword(const CVYXString& name, std::uint32_t& value) const;
    /// The same, sign-extended.
    bool QueryDwordAsInt64(const CVYXString& name, std::int64_t& value) const;
    bool QueryQword(const CVYXString& name, std::uint64_t& value) const;
    /// A text as it is stored, or a list of texts as "<first> <second>".
    bool QueryString(const CVYXString& name, CVYXString& value) const;

    /// Outside the current user's branch, a write needs `EnableRegistryWritesAnyRoot`.
    bool SetValue(const CVYXString& name, RegistryValueType type, const void* data, std::uint32_t size);
    bool SetDword(const CVYXString& name, std::uint32_t value);
    bool SetDwordFromInt64(const CVYXString& name, std::int64_t value);

private:
    struct Value {
        RegistryValueType type;
        std::vector<BYTE> bytes;
    };

    static bool PrepareVolatileBranch(const RegistryLocation& location);
    bool OpenPath(HKEY rootKey, std::wstring path, bool create, bool mayCreateVolatile);
    bool Reopen(REGSAM access);
    HKEY RootHandle() const { return currentUser_ ? currentUser_.get() : rootKey_; }
    DWORD CreationOptions() const { return volatile_ ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE; }
    std::optional<Value> Read(const CVYXString& name) const;
    template <typename Number>
    bool ReadNumber(const CVYXString& name, RegistryValueType type, Number& number) const;

    HKEY rootKey_ = nullptr;
    /// Stands in for HKEY_CURRENT_USER, so that a thread that impersonates a user reaches that user's branch.
    UniqueKey currentUser_;
    UniqueKey key_;
    /// From the root key, without a backslash at either end.
    std::wstring path_;
    bool volatile_ = false;
    bool dirty_ = false;
};

/// Allows, and forbids again, writes outside the current user's branch, for the whole process.
void EnableRegistryWritesAnyRoot();
void DisableRegistryWritesAnyRoot();
