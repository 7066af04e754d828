// Stands in for the firmware updater. It flashes nothing: it writes the title of its console into a file beside itself,
// and sets the event "TarvikSimulatedUpdaterRan".

#include <windows.h>

#include <filesystem>
#include <fstream>

int wmain(int, wchar_t** argv) {
    CreateMutexW(nullptr, FALSE, L"devozozizezud.FirmwareUpdaterStarted");
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    std::wofstream(std::filesystem::path(argv[0]).replace_extension(L".log"))
        << (startup.lpTitle ? startup.lpTitle : L"");
    SetEvent(CreateEventW(nullptr, TRUE, FALSE, L"TarvikSimulatedUpdaterRan"));
    return 0;
}
