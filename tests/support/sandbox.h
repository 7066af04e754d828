#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// The surroundings of a test: registry, environment and files.
namespace test {

inline const std::wstring kRuntimeKey = L"Software\\Brevan\\Vyx Imaging Library\\Runtime";
inline const std::wstring kBoardKey = L"Software\\Brevan\\Imaging Board";

/// Deletes the vendor's branches of the machine and the user. This happens before every test, so values written below
/// them need no clean-up.
void WipeVendorRegistry();

/// Each creates the key as needed.
void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
                   std::size_t size);
void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, std::uint32_t value);
void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);
std::optional<std::uint32_t> ReadRegistryDword(HKEY root, const std::wstring& key, const std::wstring& name);

/// Stores a value of the settings catalogue. The catalogue reads it when it is next created.
void WriteSetting(const std::wstring& section, const std::wstring& name, std::int32_t value);

/// Sets an environment variable, or removes it for a null value, until the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::wstring name, const wchar_t* value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

/// A new, empty folder that goes with all it holds at the end of the scope.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    /// Writes a file, and the folders above it, and returns its full path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);

/// The folder of the running program, which also holds the DLLs and `data`.
std::filesystem::path ProgramFolder();

} // namespace test
