#include "foundation/process.h"

#include <windows.h>

// The thread library linked into this module gives a thread that is not its own a record, with a duplicate of the
// thread's handle and an event, the first time that thread joins a thread, waits on a condition variable, sleeps, runs
// a one-time initialiser (a function-local static among them) or reaches per-thread data (an exception's among them).
// It frees that record in its thread-detach callback, which the loader runs for each thread that ends while the module
// is loaded. The thread that unloads the module outlives it, so the callback is run for that thread here, as though it
// ended. A record that another host thread still holds when the module goes stays behind.
extern "C" PIMAGE_TLS_CALLBACK threadLibraryCallback asm("__xl_f");

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    SetModuleHandle(module);
    // The reserved word is null when the module is unloaded, and not when the process ends.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        threadLibraryCallback(module, DLL_THREAD_DETACH, nullptr);
    return TRUE;
}
