#pragma once

#include "host/namedexports.h"

#include <windows.h>

/// The tracer's way into the host library, which it loads by name and whose version it checks. Without a usable library
/// every call is dropped. The library and the application that may be allocated in it stay until the process ends.
///
/// The tracer makes it before it first takes the trace lock, since a load failure waits on a message box, and calls it
/// under that lock afterwards; it has no lock of its own.
class CVyxWrapper {
public:
    static CVyxWrapper& Instance();

    CVyxWrapper();

    bool IsLoaded() const { return module_ != nullptr; }

    /// The host's current application, or a new one when there is none. 0 without a usable library.
    HostId GetApplication();

    void FuncMDTrace(HostTraceControl* control, HostTraceRecord kind, const void* text);
    /// The host's trace time in seconds, or 0 when it has none.
    double FuncTraceTimerRead();

private:
    template <typename Function>
    Function LookUp(Function& entryPoint, const char* name);
    /// Makes sure that the host has an application to send records under; false without a library.
    bool PrepareCall();

    HMODULE module_ = nullptr;
    HostId applicationId_ = 0;
    VappAllocFunction alloc_ = nullptr;
    VappInquireFunction inquire_ = nullptr;
    VfuncMDTraceFunction trace_ = nullptr;
    VfuncTraceTimerReadFunction timer_ = nullptr;
};
