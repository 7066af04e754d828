#pragma once

/// Shows a message box and returns the button that answered. In a service it goes to the user at the console.
int SessionAwareMessageBox(const wchar_t* text, const wchar_t* caption, unsigned style);

/// Tells the user that memory has run out, and ends the process with exit code 1 from any thread, without tearing down
/// its objects or telling its libraries.
[[noreturn]] void FatalMemoryError(const wchar_t* text = L"Not enough heap memory to continue.");
