#include "driver/board/firmware/firmwareupdater.h"

#include "foundation/environment.h"
#include "foundation/process.h"

namespace FirmwareUpdater {
namespace {

/// Empty when the library's folder is not known.
CVYXString ProgramPath() {
    CVYXString path;
    if (GetEnvironmentSetting(path, L"vyx_path") && !path.IsEmpty())
        path.AppendPath(L"..\\..\\tools\\FirmwareUpdater.exe");
    return path;
}

} // namespace

Availability IsAvailable() {
    const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"devozozizezud.FirmwareUpdaterStarted"));
    const bool running = GetLastError() == ERROR_ALREADY_EXISTS;
    return {.installed = FileExists(ProgramPath().c_str()), .running = running};
}

void Launch() {
    const CVYXString path = ProgramPath();
    StartProcess({.program = path.c_str(),
                  .commandLine = CVYXString(L"\"%s\"", path).c_str(),
                  .consoleTitle = L"FirmwareUpdater Launcher Console"});
}

} // namespace FirmwareUpdater
