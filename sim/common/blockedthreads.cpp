#include "sim/common/blockedthreads.h"

#include "sim/common/lock.h"
#include "sim/common/patch.h"

#include <map>
#include <mutex>
#include <set>

namespace sim {
namespace {

/// The functions themselves, found once: a watched program's own imports lead back to the watch.
struct RealCalls {
    decltype(&WaitForSingleObject) waitOne;
    decltype(&WaitForMultipleObjects) waitMany;
    decltype(&EnterCriticalSection) enter;
    decltype(&TryEnterCriticalSection) tryEnter;
    decltype(&GetOverlappedResult) overlappedResult;
    decltype(&Sleep) sleep;
};

template <typename Function>
Function* Find(HMODULE kernel, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

const RealCalls& Real() {
    static const RealCalls calls = [] {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        return RealCalls{Find<decltype(WaitForSingleObject)>(kernel, "WaitForSingleObject"),
                         Find<decltype(WaitForMultipleObjects)>(kernel, "WaitForMultipleObjects"),
                         Find<decltype(EnterCriticalSection)>(kernel, "EnterCriticalSection"),
                         Find<decltype(TryEnterCriticalSection)>(kernel, "TryEnterCriticalSection"),
                         Find<decltype(GetOverlappedResult)>(kernel, "GetOverlappedResult"),
                         Find<decltype(Sleep)>(kernel, "Sleep")};
    }();
    return calls;
}

/// The threads in a watched call, with how deep, and those that a try has found a section held; guarded by its lock,
/// which makes no kernel-object call.
struct Watch {
    Lock lock;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    std::map<DWORD, int> depths;
    std::set<DWORD> refused;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

/// Counts the calling thread as blocked for the life of the scope.
class Blocked {
public:
    Blocked() { Change(+1); }
    ~Blocked() { Change(-1); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

private:
    static void Change(int step) {
        Watch& watch = TheWatch();
        {
            const std::lock_guard guard(watch.lock);
            const DWORD thread = GetCurrentThreadId();
            if ((watch.depths[thread] += step) == 0)
                watch.depths.erase(thread);
        }
        WakeAllConditionVariable(&watch.changed);
    }
};

DWORD WINAPI OnWaitForSingleObject(HANDLE object, DWORD timeoutMs) noexcept {
    const Blocked blocked;
    return Real().waitOne(object, timeoutMs);
}

DWORD WINAPI OnWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL all, DWORD timeoutMs) noexcept {
    const Blocked blocked;
    return Real().waitMany(count, objects, all, timeoutMs);
}

BOOL WINAPI OnGetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait) noexcept {
    if (!wait)
        return Real().overlappedResult(file, overlapped, bytes, wait);
    const Blocked blocked;
    return Real().overlappedResult(file, overlapped, bytes, wait);
}

/// A thread that polls counts as blocked while it sleeps between its looks.
void WINAPI OnSleep(DWORD milliseconds) noexcept {
    const Blocked blocked;
    Real().sleep(milliseconds);
}

BOOL WINAPI OnTryEnterCriticalSection(CRITICAL_SECTION* section) noexcept {
    if (Real().tryEnter(section))
        return TRUE;
    Watch& watch = TheWatch();
    bool first = false;
    {
        const std::lock_guard guard(watch.lock);
        first = watch.refused.insert(GetCurrentThreadId()).second;
    }
    // A thread that keeps trying wakes the watchers once.
    if (first)
        WakeAllConditionVariable(&watch.changed);
    return FALSE;
}

/// A free section, or one that the caller holds already, does not block.
void WINAPI OnEnterCriticalSection(CRITICAL_SECTION* section) noexcept {
    if (Real().tryEnter(section))
        return;
    const Blocked blocked;
    Real().enter(section);
}

/// Waits until the watch shows what `seen` looks for. False on time-out.
template <typename Seen>
bool Await(std::chrono::milliseconds timeout, Seen seen) {
    Watch& watch = TheWatch();
    const ULONGLONG deadline = GetTickCount64() + timeout.count();
    const std::lock_guard guard(watch.lock);
    while (!seen(watch)) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || !watch.lock.Wait(watch.changed, static_cast<DWORD>(deadline - now)))
            return seen(watch);
    }
    return true;
}

} // namespace

BlockedThreads::BlockedThreads(std::initializer_list<HMODULE> modules) {
    const std::pair<const char*, void*> replacements[] = {
        {"WaitForSingleObject", reinterpret_cast<void*>(OnWaitForSingleObject)},
        {"WaitForMultipleObjects", reinterpret_cast<void*>(OnWaitForMultipleObjects)},
        {"EnterCriticalSection", reinterpret_cast<void*>(OnEnterCriticalSection)},
        {"GetOverlappedResult", reinterpret_cast<void*>(OnGetOverlappedResult)},
        {"TryEnterCriticalSection", reinterpret_cast<void*>(OnTryEnterCriticalSection)},
        {"Sleep", reinterpret_cast<void*>(OnSleep)},
    };
    Real();
    {
        Watch& watch = TheWatch();
        const std::lock_guard guard(watch.lock);
        watch.refused.clear();
    }
    for (const HMODULE module : modules) {
        for (const auto& [name, replacement] : replacements) {
            if (void* previous = RedirectImport(module, name, replacement))
                redirects_.push_back({module, name, previous});
        }
    }
}

BlockedThreads::~BlockedThreads() {
    for (const Redirect& redirect : redirects_)
        RedirectImport(redirect.module, redirect.name, redirect.previous);
}

bool BlockedThreads::AwaitBlocked(DWORD threadId, std::chrono::milliseconds timeout) const {
    return Await(timeout, [threadId](const Watch& watch) { return watch.depths.contains(threadId); });
}

bool BlockedThreads::AwaitRefused(DWORD threadId, std::chrono::milliseconds timeout) const {
    return Await(timeout, [threadId](const Watch& watch) { return watch.refused.contains(threadId); });
}

} // namespace sim
