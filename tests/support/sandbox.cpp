/*
 * Prepares what a test can see outside its own memory: registry values, environment variables and
 * temporary files. The typed registry writers end in one raw call, and a failed registry or file
 * write is reported as a test failure rather than returned. The two scoped classes undo their
 * change in the destructor, whereas registry values stay until the next wipe.
 */
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace test {

void WipeVendorRegistry() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        RegDeleteTreeW(root, L"Software\\Brevan");
}

void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
                   std::size_t size) {
    EXPECT_EQ(RegSetKeyValueW(root, key.c_str(), name.c_str(), type, data, static_cast<DWORD>(size)), ERROR_SUCCESS);
}

void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, std::uint32_t value) {
    WriteRegistry(root, key, name, REG_DWORD, &value, sizeof value);
}

void WriteRegistry(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    // REG_SZ data is sized in bytes and includes the terminator: a text of 3 characters takes (3 +
    // 1) * 2 = 8.
    WriteRegistry(root, key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

std::optional<std::uint32_t> ReadRegistryDword(HKEY root, const std::wstring& key, const std::wstring& name) {
    std::uint32_t value = 0;
    DWORD size = sizeof value;
    // The type filter makes a value of another type fail like a missing one, so both give an empty
    // result.
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void WriteSetting(const std::wstring& section, const std::wstring& name, std::int32_t value) {
    WriteRegistry(HKEY_LOCAL_MACHINE, kRuntimeKey + L"\\Controls\\" + section, name, static_cast<std::uint32_t>(value));
}

ScopedEnvironment::ScopedEnvironment(std::wstring name, const wchar_t* value) : name_(std::move(name)) {
    if (const DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0)) {
        // The size counts the terminator: for a value of 3 characters it is 4. A variable that is
        // not set gives 0 and leaves previous_ empty, which the destructor turns into a removal.
        previous_.emplace(size - 1, L'\0');
        GetEnvironmentVariableW(name_.c_str(), previous_->data(), size);
    }
    SetEnvironmentVariableW(name_.c_str(), value);
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

TempFolder::TempFolder() {
    static std::atomic<int> count;
    path_ = std::filesystem::temp_directory_path() /
            (L"tarvik-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count));
    // A process that died may have left a folder under the same process id and count.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error code overload keeps a file that is still open from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
    const std::filesystem::path file = (path_ / name).make_preferred();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    // Flushing inside the check brings out write errors that the buffer would otherwise hide until
    // the stream closes.
    EXPECT_TRUE(stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) << file;
    return file;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    EXPECT_TRUE(stream) << file;
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

} // namespace test
