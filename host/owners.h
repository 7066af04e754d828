#pragma once

#include "host/calls.h"
#include "host/constants_common.h"
#include "host/constants_object.h"

#include <utility>

/// Owns one object of the host library and frees it with `Free`.
template <void (*Free)(HostId)>
class UniqueHostId {
public:
    UniqueHostId() = default;
    explicit UniqueHostId(HostId id) : id_(id) {}
    UniqueHostId(UniqueHostId&& other) noexcept : id_(other.Release()) {}
    UniqueHostId& operator=(UniqueHostId&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~UniqueHostId() { Reset(); }

    HostId Get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    /// Gives the object up without freeing it.
    HostId Release() { return std::exchange(id_, 0); }

    /// Frees the object held, if any, and takes `id` over.
    void Reset(HostId id = 0) {
        if (const HostId old = std::exchange(id_, id)) {
            Free(old);
        }
    }

private:
    HostId id_ = 0;
};

inline void HostEventFree(HostId event) {
    HostThreadObjectFree(0, event);
}

inline void HostHookEventFree(HostId event) {
    HostThreadObjectFree(V_DEFAULT, event);
}

using UniqueHostSystem = UniqueHostId<HostSystemFree>;
using UniqueHostBuffer = UniqueHostId<HostBufferFree>;
using UniqueHostDigitizer = UniqueHostId<HostDigitizerFree>;
/// Frees the id only: wait for a running thread first.
using UniqueHostThread = UniqueHostId<HostThreadFree>;
using UniqueHostEvent = UniqueHostId<HostEventFree>;
using UniqueHostHookEvent = UniqueHostId<HostHookEventFree>;
/// A mailbox or an HTTP server.
using UniqueHostObject = UniqueHostId<HostObjectFree>;
/// An open error report.
using UniqueHostReport = UniqueHostId<HostErrorReportEnd>;

/// Brackets host calls on the calling thread with an opening inquire and a closing control.
template <std::int64_t Begin, std::int64_t End>
class HostScope {
public:
    HostScope() { HostGenericInquire(0, Begin, &context_); }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
    ~HostScope() { HostGenericControl(0, End, AddressValue(&context_)); }

private:
    std::int64_t context_ = 0;
};

/// Spans the work of a thread of the module that calls the host.
using HostThreadScope = HostScope<V_THREAD_SCOPE_BEGIN, V_THREAD_SCOPE_END>;
/// Sets the thread's pending host error aside, and puts it back at the end.
using HostErrorScope = HostScope<V_ERROR_SCOPE_BEGIN, V_ERROR_SCOPE_END>;

/// Reports an error that no command can return, such as one found on a hook thread.
inline void ReportHostError(const wchar_t* function, std::int64_t code, const wchar_t* message,
                            const wchar_t* subMessage1, const wchar_t* subMessage2,
                            const wchar_t* subMessage3 = nullptr) {
    const UniqueHostReport report(HostErrorReportBegin(function, V_DEFAULT));
    const HostErrorScope scope;
    HostErrorReport(report.Get(), code, message, subMessage1, subMessage2, subMessage3);
}
