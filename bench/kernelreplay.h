#pragma once

// Requests to the simulated kernel driver sent by the benchmark itself, through the same device calls as the module.

#include "foundation/uniquehandle.h"
#include "sim/board/control.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace bench {

/// Sends a request that the module has sent again, alone: the same record to the same device, with an overlapped
/// record of the calling thread, as the module's thread context does. Used on one thread.
class RequestReplay {
public:
    explicit RequestReplay(const sim::LoggedRequest& request);

    /// The time of one request in nanoseconds, over a batch of `calls`. Throws when a request fails.
    double BatchNanoseconds(std::int64_t calls);

private:
    bool Send();

    std::uint32_t code_;
    std::vector<std::byte> sent_;
    std::vector<std::byte> record_;
    HANDLE device_;
    UniqueHandle event_;
    OVERLAPPED overlapped_{};
};

} // namespace bench
