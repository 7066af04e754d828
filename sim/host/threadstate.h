#pragma once

#include "sim/host/hostcontrol.h"

#include <memory>
#include <vector>

namespace sim {

struct Hook {
    HostHookFunction function = nullptr;
    void* userData = nullptr;

    friend bool operator==(const Hook&, const Hook&) = default;
};

/// What the host keeps for one thread. Only that thread touches it.
struct ThreadState {
    void ClearError() {
        if (error.code != 0)
            error = {};
    }

    HostError error;
    /// The errors that open error scopes have set aside; null where there was none.
    std::vector<std::unique_ptr<HostError>> savedErrors;
    /// The application call in progress, for the text of an error.
    const wchar_t* function = L"";
    /// The processing function of the `VdigProcess` in progress.
    Hook processFunction;
    /// The module's event that goes with the next `HostBufferModified`.
    HostId driverEvent = 0;
};

/// The calling thread's state, made on first use.
ThreadState& CurrentThread();

/// Tells the module that the calling thread ends, and drops its state. It also happens when any thread exits.
void EndCurrentThread();

/// Starts a call of the application: clears the thread's error.
void BeginCall(const wchar_t* function);

/// Leaves one of the host's own errors pending, unless there is an error already.
void Fail(std::int64_t code, const wchar_t* detail);

} // namespace sim
