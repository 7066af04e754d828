#pragma once

#include <cstdint>

/// Names an object of the host library: an application, system, buffer, digitizer, thread, event or mailbox.
/// 0 names nothing.
using HostId = std::int64_t;

/// Called for a hooked event. The event id is valid during the call; the hook-information calls describe it.
using HostHookFunction = std::int64_t (*)(std::int64_t hookType, HostId event, void* userData);

/// The body of a host thread.
using HostThreadFunction = std::uint32_t (*)(void* userData);

/// Passes an address where a control call takes an integer value.
inline std::int64_t AddressValue(const void* address) {
    return reinterpret_cast<std::int64_t>(address);
}
