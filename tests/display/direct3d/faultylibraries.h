#pragma once

#include "foundation/uniquehandle.h"
#include "sim/common/patch.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

/// Until the end of the scope, the libraries lack some exports and give stand-ins for others; the rest are their own.
/// One at a time.
class FaultyExports {
public:
    using StandIns = std::map<std::string, FARPROC, std::less<>>;

    explicit FaultyExports(std::vector<std::string> missing, StandIns standIns = {}) {
        missing_ = std::move(missing);
        standIns_ = std::move(standIns);
    }

    /// A function as the library would hand it out.
    template <typename Function>
    static FARPROC StandIn(Function* function) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
    }

private:
    static FARPROC WINAPI Find(HMODULE library, const char* name) {
        // An ordinal is no name.
        if (IS_INTRESOURCE(name))
            return real_(library, name);
        if (std::ranges::count(missing_, name))
            return nullptr;
        const auto standIn = standIns_.find(name);
        return standIn != standIns_.end() ? standIn->second : real_(library, name);
    }

    static inline const auto real_ =
        FindExport<decltype(GetProcAddress)>(GetModuleHandleW(L"kernel32"), "GetProcAddress");
    static inline std::vector<std::string> missing_;
    static inline StandIns standIns_;
    sim::ScopedRedirect<decltype(GetProcAddress)> redirect_{"GetProcAddress", Find};
};

/// Until the end of the scope, no library loads.
class UnloadableLibraries {
private:
    static HMODULE WINAPI Load(LPCWSTR) { return nullptr; }

    sim::ScopedRedirect<decltype(LoadLibraryW)> redirect_{"LoadLibraryW", Load};
};

} // namespace test
