#include "foundation/process.h"

#include <windows.h>

#include <atomic>

// The thread library linked into this module gives a thread that is not its own a record, with a duplicate of the
// thread's handle and an event, the first time that thread joins a thread, waits on a condition variable, sleeps, runs
// a one-time initialiser (a function-local static among them) or reaches per-thread data (an exception's among them).
// It frees that record in its thread-detach callback, which the loader runs for each thread that ends while the module
// is loaded. The thread that unloads the module outlives it, so the callback is run for that thread when the module is
// unloaded, as though it ended. A record that another host thread still holds when the module goes stays behind.
extern "C" PIMAGE_TLS_CALLBACK threadLibraryCallback asm("__xl_f");

// The thread library also takes a thread-local storage slot, of which a process has about a thousand, and never gives
// it back. It is the module's only caller of TlsAlloc, which the link sends through moduleTlsAlloc, so the slot that
// it took is known and freed when the module is unloaded.
extern "C" decltype(&TlsAlloc) systemTlsAlloc asm("__real___imp_TlsAlloc");

namespace {

std::atomic<DWORD> threadLibrarySlot{TLS_OUT_OF_INDEXES};

DWORD WINAPI AllocateThreadLibrarySlot() {
    const DWORD slot = systemTlsAlloc();
    threadLibrarySlot = slot;
    return slot;
}

/// Runs once the runtime has run the module's last destructor, which may still have used the thread library.
void ReleaseThreadLibrary(HANDLE module) {
    threadLibraryCallback(module, DLL_THREAD_DETACH, nullptr);
    if (const DWORD slot = threadLibrarySlot.exchange(TLS_OUT_OF_INDEXES); slot != TLS_OUT_OF_INDEXES)
        TlsFree(slot);
}

} // namespace

extern "C" {
decltype(&TlsAlloc) moduleTlsAlloc asm("__wrap___imp_TlsAlloc") = AllocateThreadLibrarySlot;
}

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD /*reason*/, LPVOID /*reserved*/) {
    SetModuleHandle(module);
    return TRUE;
}

/// The module's entry point: the runtime's own, which calls DllMain and runs the constructors and destructors, and then
/// the release of what the thread library leaves.
extern "C" BOOL WINAPI ModuleEntry(HANDLE module, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    // The reserved word is null when the module is unloaded, and not when the process ends.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        ReleaseThreadLibrary(module);
    return result;
}
