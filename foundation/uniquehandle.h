#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

/// Owns a kernel handle. Both null and INVALID_HANDLE_VALUE mean none.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE get() const { return handle_.get(); }
    HANDLE release() { return handle_.release(); }
    void reset(HANDLE handle = nullptr) { *this = UniqueHandle(handle); }

private:
    struct Closer {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    std::unique_ptr<void, Closer> handle_;
};

inline UniqueHandle CreateManualResetEvent(bool signalled = false) {
    return UniqueHandle(CreateEventW(nullptr, TRUE, signalled, nullptr));
}

inline UniqueHandle CreateAutoResetEvent(bool signalled = false) {
    return UniqueHandle(CreateEventW(nullptr, FALSE, signalled, nullptr));
}

struct ModuleReleaser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
/// Owns one reference to a loaded library.
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleReleaser>;

/// An export of a library as a pointer to the given function type, or null.
template <typename Function>
Function* FindExport(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
/// Owns an open registry key.
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;
