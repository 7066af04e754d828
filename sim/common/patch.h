#pragma once

#include <windows.h>

#include <cstddef>

/// Puts a stand-in behind a real interface, in process and without the caller's knowledge.
namespace sim {

/// Points a module's import of the named function at `replacement`. Returns what it pointed at before, or null when the
/// module does not import that name.
void* RedirectImport(HMODULE module, const char* name, void* replacement);

template <typename Function>
Function* RedirectImport(HMODULE module, const char* name, Function* replacement) {
    return reinterpret_cast<Function*>(RedirectImport(module, name, reinterpret_cast<void*>(replacement)));
}

/// Replaces one slot in the table of a COM object, for all objects that share the table. Returns the previous entry.
void* PatchComSlot(void* object, std::size_t slot, void* replacement);

/// Redirects an import of the running program until the end of the scope.
template <typename Function>
class ScopedRedirect {
public:
    ScopedRedirect(const char* name, Function* replacement)
        : name_(name), original_(RedirectImport(GetModuleHandleW(nullptr), name, replacement)) {}
    ScopedRedirect(const ScopedRedirect&) = delete;
    ScopedRedirect& operator=(const ScopedRedirect&) = delete;
    ~ScopedRedirect() { RedirectImport(GetModuleHandleW(nullptr), name_, original_); }

private:
    const char* name_;
    Function* original_;
};

} // namespace sim
