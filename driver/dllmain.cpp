#include "foundation/process.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD /*reason*/, LPVOID /*reserved*/) {
    SetModuleHandle(module);
    return TRUE;
}
