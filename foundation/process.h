#pragma once

#include "foundation/uniquehandle.h"

#include <windows.h>

#include <string>

/// The module that holds this code and its resources. It is null, which Windows reads as the running program, until
/// `DllMain` has stored it.
HMODULE ModuleHandle();
void SetModuleHandle(HMODULE module);

/// Whether the process runs as a member of the built-in Administrators group. Windows is asked once.
bool IsProcessAdministrator();

struct ProcessStart {
    /// Null: the first word of the command line names the program.
    const wchar_t* program = nullptr;
    std::wstring commandLine;
    /// Null: the current folder.
    const wchar_t* folder = nullptr;
    /// Gives the program a console of its own.
    const wchar_t* consoleTitle = nullptr;
};

/// Starts a program without a shell, and returns its process or none. It inherits no handles.
UniqueHandle StartProcess(ProcessStart start);
