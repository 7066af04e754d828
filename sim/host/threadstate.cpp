#include "sim/host/threadstate.h"

#include "sim/host/module.h"

#include <memory>

extern "C" BOOLEAN NTAPI RtlDllShutdownInProgress();

namespace sim {
namespace {

DWORD Slot();
DWORD LookupSlot();

void Retire(ThreadState* state) {
    const std::unique_ptr<ThreadState> owner(state);
    // The module calls the host while it deletes its context, so the state must stay reachable until then.
    if (state)
        ReleaseModuleThreadContext();
    FlsSetValue(Slot(), nullptr);
    TlsSetValue(LookupSlot(), nullptr);
}

void WINAPI OnThreadExit(void* state) {
    // When the process ends, other threads have been killed and may have left the module's locks held.
    if (!RtlDllShutdownInProgress())
        Retire(static_cast<ThreadState*>(state));
}

/// Unlike a DLL's thread notification, a fiber-local slot's callback runs outside the loader lock.
DWORD Slot() {
    static const DWORD slot = FlsAlloc(OnThreadExit);
    return slot;
}

/// Holds what the fiber-local slot holds, set and cleared with it, for finding the state on every call: reading a
/// thread-local slot is a look into the thread's own block, where a fiber-local look-up takes a process-wide lock. The
/// host runs no fibers, so the two always name the same state.
DWORD LookupSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

const wchar_t* Heading(std::int64_t code) {
    switch (code) {
    case V_ERROR_INVALID_ID:
        return L"Invalid identifier:";
    case V_ERROR_INVALID_PARAMETER:
        return L"Invalid parameter:";
    case V_ERROR_NOT_SUPPORTED:
        return L"Not supported:";
    case V_ERROR_OUT_OF_RESOURCES:
        return L"Allocation error:";
    case V_ERROR_NO_DRIVER:
        return L"Driver error:";
    default:
        return L"File error:";
    }
}

} // namespace

ThreadState& CurrentThread() {
    if (auto* state = static_cast<ThreadState*>(TlsGetValue(LookupSlot())))
        return *state;
    auto* state = static_cast<ThreadState*>(FlsGetValue(Slot()));
    if (!state) {
        state = std::make_unique<ThreadState>().release();
        FlsSetValue(Slot(), state);
    }
    TlsSetValue(LookupSlot(), state);
    return *state;
}

void EndCurrentThread() {
    // A thread of the module can have a context there without ever having called the host.
    Retire(&CurrentThread());
}

void BeginCall(const wchar_t* function) {
    ThreadState& thread = CurrentThread();
    thread.function = function;
    thread.ClearError();
}

void Fail(std::int64_t code, const wchar_t* detail) {
    ThreadState& thread = CurrentThread();
    if (thread.error.code == 0)
        thread.error = {.code = code, .function = thread.function, .message = Heading(code), .subMessages = {detail}};
}

} // namespace sim
