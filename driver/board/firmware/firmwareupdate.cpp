#include "driver/board/firmware/firmwareupdate.h"

#include "driver/board/firmware/firmwareupdater.h"
#include "driver/command/vddriverthreadcontext.h"
#include "foundation/cregistrykey.h"
#include "foundation/environment.h"
#include "foundation/errors.h"
#include "foundation/process.h"
#include "foundation/scopeguard.h"
#include "foundation/uniquefile.h"

#include <cctype>
#include <cstdlib>

namespace FirmwareUpdate {
namespace {

constexpr std::uint16_t kNewestRevision = 10;
/// The notes of a byte-code file, each a terminated name and a terminated value, lie near its start.
constexpr std::size_t kHeadSize = 1023;
constexpr std::string_view kUsercodeNote = "usercode";
/// The lower half of a user code counts builds that need no update.
constexpr int kBuildBits = 16;
/// How long an allocation waits for an update that another one runs. An update may take minutes, and rather than hold
/// the application that long the allocation fails and says why.
constexpr int kUpdateWaitSeconds = 5;
constexpr DWORD kUpdateWaitMs = kUpdateWaitSeconds * 1000;
constexpr wchar_t kUpdateBusyText[] =
    L"Another firmware update has been running for more than %d seconds. Allocate the system again once it has ended.";

std::string ReadLowerCaseHead(std::FILE* file) {
    std::string head(kHeadSize, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    for (char& character : head)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return head;
}

bool IsPopupEnabled() {
    std::uint32_t enabled = 1;
    CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRA", false).QueryDword(L"EnableFirmwareUpdatePopup1", enabled);
    return enabled != 0;
}

void OfferUpdater() {
    const int answer =
        MessageBoxW(nullptr,
                    L"The Grab Module firmware on the Brevan DirureRA needs to be updated before "
                    L"continuing. Do you want to launch firmware updater?",
                    L"Brevan DirureRA Grab Module Firmware Update", MB_YESNO | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    if (answer == IDYES)
        FirmwareUpdater::Launch();
}

/// The batch file is named by its full path and given its folder to work in; this process stays where it is.
bool RunBatchFile(CVYXString folder, const wchar_t* name) {
    wchar_t batchFile[MAX_PATH], system[MAX_PATH];
    wchar_t* filePart = nullptr;
    folder += CVYXString(L"\\%s", name);
    const DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH, batchFile, &filePart);
    if (length == 0 || length >= MAX_PATH || !FileExists(batchFile) || !GetSystemDirectoryW(system, MAX_PATH))
        return false;

    const CVYXString shell(L"%s\\cmd.exe", system);
    const CVYXString workingFolder(std::wstring_view(batchFile, filePart));
    const UniqueHandle process =
        StartProcess({.program = shell.c_str(),
                      .commandLine = CVYXString(L"cmd.exe /d /s /c \"\"%s\"\"", batchFile).c_str(),
                      .folder = workingFolder.c_str()});
    DWORD exitCode = 0;
    return process && WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(process.get(), &exitCode) && exitCode == 0;
}

} // namespace

CVYXString GetFirmwarePath(CError& error) {
    CVYXString folder;
    if (!CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRa", false).QueryString(L"FirmwarePath", folder))
        // Without a firmware folder this is no installation for this board: the code names another driver series.
        error.SetError(errors::InvalidDisplayDriverSeries);
    return folder;
}

std::uint32_t ReadImageUsercode(CError& error, std::uint16_t boardRevision) {
    CError outcome;
    const CVYXString folder = GetFirmwarePath(outcome);
    if (boardRevision > kNewestRevision)
        outcome.SetError(errors::InvalidBoardRevision);
    error.Merge(outcome);
    if (outcome.HasError())
        return 0;

    const UniqueFile image(_wfopen(CVYXString(L"%s\\\\DirureRA_Rev%d.jbc", folder, boardRevision).c_str(), L"rb"));
    if (!image)
        return 0;
    const std::string head = ReadLowerCaseHead(image.get());
    const std::size_t note = head.find(kUsercodeNote);
    if (note == std::string::npos) {
        error.SetError(errors::InvalidFirmwareFile);
        return 0;
    }
    return std::strtoul(&head[std::min(note + kUsercodeNote.size() + 1, head.size())], nullptr, 16);
}

bool IsUpdateNeeded(std::uint32_t boardUsercode, std::uint16_t boardRevision) {
    CError dropped;
    const std::uint32_t imageUsercode = ReadImageUsercode(dropped, boardRevision);
    return imageUsercode != 0 && (imageUsercode ^ boardUsercode) >> kBuildBits != 0;
}

void CheckAndRun(CError& error, VDDriverThreadContext& thread) {
    CError outcome;
    const CVYXString folder = GetFirmwarePath(outcome);
    if (outcome.HasError())
        return error.Merge(outcome);
    const bool popup = IsPopupEnabled();

    // One update at a time on this machine. A process that died in one leaves the mutex abandoned, and that is ours
    // too. Waited for without a limit, an update that never ends would hold this allocation for ever.
    const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"BrevanFirmwareDirureRAUpdateMutex"));
    const DWORD waited = mutex ? WaitForSingleObject(mutex.get(), kUpdateWaitMs) : WAIT_FAILED;
    if (waited == WAIT_TIMEOUT) {
        thread.SetErrorSubWithTexts(errors::OutdatedFirmware, CVYXString(kUpdateBusyText, kUpdateWaitSeconds).c_str());
        return error.SetError(errors::OutdatedFirmware);
    }
    if (waited == WAIT_FAILED)
        return error.SetError(errors::CannotSynchronize);
    const ScopeGuard release([&] { ReleaseMutex(mutex.get()); });

    const FirmwareUpdater::Availability updater =
        popup ? FirmwareUpdater::IsAvailable() : FirmwareUpdater::Availability{};
    if (updater.running || updater.installed) {
        if (!updater.running)
            OfferUpdater();
        error.SetError(errors::OutdatedFirmware);
    } else if (!RunBatchFile(folder, popup ? L"UpdateFpga.bat" : L"UpdateFpgaSilent.bat")) {
        error.SetError(errors::FpgaUpdateFailed);
    }
}

} // namespace FirmwareUpdate
