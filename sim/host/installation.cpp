#include "sim/host/application.h"
#include "sim/host/module.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace sim {
namespace {

void SetMachineValue(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

void ProvideFolder(const wchar_t* variable, const std::filesystem::path& folder) {
    MakeFolder(folder);
    // This reaches the C runtime's copy of the environment as well as the process's.
    _wputenv_s(variable, folder.c_str());
}

} // namespace

void ProvideInstallation() {
    constexpr wchar_t kInstallKey[] = L"Software\\Brevan\\Vyx Imaging Library\\Runtime\\Install";
    constexpr wchar_t kBoardKey[] = L"Software\\Brevan\\Imaging Board\\DirureRa";

    const std::filesystem::path root = HostFolder();
    const std::filesystem::path data = root / L"data";
    ProvideFolder(L"VYX_PATH", root);
    ProvideFolder(L"VYX_GENICAM_PATH", data / L"genicam");
    MakeFolder(data / L"genicam" / L"v3_1");
    ProvideFolder(L"VYX_XML_REPOSITORY", data / L"xml");
    SetMachineValue(kInstallKey, L"InstallDir", root);
    SetMachineValue(kBoardKey, L"DCFPATH", data / L"dcf");
    SetMachineValue(kBoardKey, L"FirmwarePath", data / L"firmware");
}

} // namespace sim
