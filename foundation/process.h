#pragma once

#include <windows.h>

/// The module that holds this code and its resources. It is null, which Windows reads as the running program, until
/// `DllMain` has stored it.
HMODULE ModuleHandle();
void SetModuleHandle(HMODULE module);

/// Whether the process runs as a member of the built-in Administrators group. Windows is asked once.
bool IsProcessAdministrator();
