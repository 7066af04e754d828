#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

// A debugging aid: the "Debug" settings can name an error at which the recording thread stops. They are read once, at
// the first error of the process.

bool IsDebugStopRequested(std::int64_t code, const std::array<std::int64_t, 3>& subCodes);

/// Writes a minidump if the settings ask for one, shows the error's texts and offers to break into the debugger.
void StopOnError(const std::array<const wchar_t*, 4>& texts);

/// Dumps the calling thread at the given exception into the "Temp" folder. Returns whether a dump was written.
bool WriteCrashMiniDump(const wchar_t* component, EXCEPTION_POINTERS* exception);
