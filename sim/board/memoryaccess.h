#pragma once

#include "sim/common/lock.h"

#include <cstddef>
#include <cstdint>
#include <shared_mutex>

namespace sim {

/// A transfer's view of physical memory. While it lives no memory is unregistered, so what it maps stays valid.
class MemoryAccess {
public:
    MemoryAccess();

    /// Null unless the whole range lies inside one registration or board window.
    std::byte* Map(std::uint64_t physicalAddress, std::size_t size) const;

    /// The line pitch registered for the memory at an address, or 0.
    std::size_t PitchAt(std::uint64_t physicalAddress) const;

private:
    std::shared_lock<Lock> lock_;
};

} // namespace sim
