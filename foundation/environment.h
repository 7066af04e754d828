#pragma once

#include "foundation/cvyxstring.h"

// Settings and folders that come from the installation: debug settings, environment variables and paths.

/// Reads a value below "Settings\Debug": the user's, or else the machine's. The name may begin with sub-keys.
bool ReadDebugSetting(const CVYXString& name, CVYXString& value);
bool ReadDebugSetting(const CVYXString& name, std::uint64_t& value);

/// Reads an environment variable, and leaves `value` as it was when there is none. Debug settings may override "TEMP"
/// and "TRACEFOLDER", the latter falls back to the former, and "VYX_PATH64" goes before "VYX_PATH".
bool GetEnvironmentSetting(CVYXString& value, const wchar_t* name);

bool DirectoryExists(const wchar_t* path);
bool FileExists(const wchar_t* path);

/// The library's folder without a trailing backslash, or the empty string. Once found, it is kept.
CVYXString GetInstallFolder();
/// The folder "tools" in it, as it was at the first call.
const CVYXString& GetToolsFolder();
