#pragma once

#include "sim/board/control.h"

#include <span>

namespace sim {

/// The latest requests of each code. Its size is bounded, and once full it allocates nothing.
class RequestRecorder {
public:
    void Add(std::uint32_t code, std::span<const std::byte> record);
    std::vector<LoggedRequest> Latest(std::uint32_t code) const;
    std::size_t Count(std::uint32_t code) const;

private:
    static constexpr std::uint32_t kFirstFunction = KernelRequestFunction(IOCTL_GET_DRIVER_VERSION);
    static constexpr std::uint32_t kLastFunction = KernelRequestFunction(IOCTL_INTERNAL_BUFFER_FREE);

    struct Entry {
        std::size_t sequence = 0;
        LoggedRequest request;
    };
    struct Ring {
        std::size_t count = 0;
        std::vector<Entry> entries;
    };

    std::array<Ring, kLastFunction - kFirstFunction + 1> rings_;
    std::size_t count_ = 0;
};

} // namespace sim
