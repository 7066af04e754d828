/*
 * Translates between physical addresses and process memory. Registrations and board allocations
 * sit in two maps, one by address and one by pointer, while the board windows form a single
 * reserved block that serves as fallback. Changes take the lock exclusively; look-ups and
 * transfers share it.
 */
#include "sim/board/physicalmemory.h"

#include "driver/kernel/pixellayout.h"
#include "sim/board/control.h"
#include "sim/board/memoryaccess.h"

#include <map>
#include <memory>
#include <mutex>

namespace sim {
namespace {

constexpr std::uint64_t kPageSize = 4096;
constexpr std::uint64_t kFirstBoardWindow = 0x8000'0000;
constexpr std::uint64_t kFirstHostAddress = 0x1'0000'0000;

struct Region {
    std::uint64_t address = 0;
    std::byte* memory = nullptr;
    std::size_t size = 0;
    std::size_t pitchBytes = 0;
};

// Steps back from the first region behind the key to the last one that starts at or before it,
// which is enough as long as regions do not overlap. With a region at 0x1000 of size 0x200, 0x11FF
// is found and 0x1200 is not.
template <typename Key>
const Region* FindRegion(const std::map<Key, Region>& regions, Key key) {
    auto after = regions.upper_bound(key);
    if (after == regions.begin())
        return nullptr;
    const auto& [start, region] = *std::prev(after);
    return key < start + region.size ? &region : nullptr;
}

struct AddressSpace {
    AddressSpace() {
        // Pages that nobody touches cost nothing.
        constexpr std::size_t size = kMaxBoards * kBoardMemoryWindowSize;
        // This only reserves addresses. `MapWindow` must commit pages before they can be touched.
        windows = {kFirstBoardWindow, static_cast<std::byte*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE)),
                   size};
    }

    void Add(const Region& region) {
        byAddress[region.address] = region;
        byMemory[region.memory] = region;
    }

    void Remove(std::uint64_t address) {
        // An unknown address yields an empty node, so removing it does nothing.
        if (const auto node = byAddress.extract(address))
            byMemory.erase(node.mapped().memory);
    }

    Lock lock;
    Region windows; ///< Those of all boards, back to back.
    std::map<std::uint64_t, Region> byAddress;
    std::map<const std::byte*, Region> byMemory;
    std::uint64_t nextHostAddress = kFirstHostAddress;
};

/// Never destroyed: the host may free buffers while the process ends.
AddressSpace& Space() {
    static AddressSpace& space = *std::make_unique<AddressSpace>().release();
    return space;
}

/// Board memory outside any allocation, such as a display's frame buffer.
std::byte* MapWindow(std::uint64_t address, std::size_t size) {
    const Region& windows = Space().windows;
    // An address below the windows wraps to a huge offset, so the first test below catches both
    // ends. The second keeps a range from running into the next board's window.
    const std::uint64_t offset = address - windows.address;
    if (offset >= windows.size || size > kBoardMemoryWindowSize - offset % kBoardMemoryWindowSize)
        return nullptr;
    // Committing pages that are already committed leaves their contents alone, so this may be
    // repeated for each mapping.
    VirtualAlloc(windows.memory + offset, size, MEM_COMMIT, PAGE_READWRITE);
    return windows.memory + offset;
}

/// The room that a region takes, with an empty page behind it so that no overrun ends in its neighbour.
std::uint64_t Footprint(std::size_t size) {
    // One byte takes 8192 bytes, as do 4096; 4097 take 12288.
    return RoundUp(size, kPageSize) + kPageSize;
}

} // namespace

// Shared, so transfers can run side by side, while registering and unregistering wait for all of
// them.
MemoryAccess::MemoryAccess() : lock_(Space().lock) {}

std::byte* MemoryAccess::Map(std::uint64_t physicalAddress, std::size_t size) const {
    const Region* region = FindRegion(Space().byAddress, physicalAddress);
    if (!region)
        return MapWindow(physicalAddress, size);
    const std::uint64_t offset = physicalAddress - region->address;
    // Comparing with the room left avoids a sum that could overflow. A range that starts in a
    // registration but runs past its end gets null, and does not fall back to the window.
    return size <= region->size - offset ? region->memory + offset : nullptr;
}

std::size_t MemoryAccess::PitchAt(std::uint64_t physicalAddress) const {
    const Region* region = FindRegion(Space().byAddress, physicalAddress);
    return region ? region->pitchBytes : 0;
}

std::uint64_t RegisterMemory(void* memory, std::size_t size, std::size_t pitchBytes) {
    AddressSpace& space = Space();
    const std::lock_guard lock(space.lock);
    const std::uint64_t address = space.nextHostAddress;
    space.nextHostAddress += Footprint(size);
    space.Add({address, static_cast<std::byte*>(memory), size, pitchBytes});
    return address;
}

void UnregisterMemory(std::uint64_t physicalAddress) {
    const std::lock_guard lock(Space().lock);
    Space().Remove(physicalAddress);
}

void* MapPhysical(std::uint64_t physicalAddress, std::size_t size) {
    // The lock is released as this statement ends, so the caller must itself keep the registration
    // alive while it uses the pointer.
    return MemoryAccess().Map(physicalAddress, size);
}

std::uint64_t PhysicalAddressOf(const void* memory) {
    AddressSpace& space = Space();
    const std::shared_lock lock(space.lock);
    const auto* byte = static_cast<const std::byte*>(memory);
    // The windows are one block in both spaces, so a single offset translates any pointer into
    // them, allocated or not.
    const bool inWindows = byte >= space.windows.memory && byte < space.windows.memory + space.windows.size;
    const Region* region = inWindows ? &space.windows : FindRegion(space.byMemory, byte);
    return region ? region->address + (byte - region->memory) : 0;
}

std::uint64_t BoardMemoryBase(int board) {
    return kFirstBoardWindow + board * kBoardMemoryWindowSize;
}

std::uint64_t AllocBoardMemory(int board, std::size_t size, std::size_t pitchBytes) {
    if (board < 0 || board >= kMaxBoards || size == 0 || size > kBoardMemoryWindowSize)
        return 0;
    AddressSpace& space = Space();
    const std::lock_guard lock(space.lock);

    // First fit, starting one page in. That page also takes the empty page behind an allocation
    // that ends at the previous window's end.
    std::uint64_t address = BoardMemoryBase(board) + kPageSize;
    // Moves past each allocation that begins before the candidate's footprint ends. With 4096
    // bytes taken at base + 4096, a request for 100 bytes moves on to base + 12288.
    for (auto next = space.byAddress.lower_bound(address);
         next != space.byAddress.end() && next->first < address + Footprint(size); ++next)
        address = next->first + Footprint(next->second.size);
    // Only the memory itself must fit, since its empty page may lie in the next window's unused
    // first page.
    if (address + size > BoardMemoryBase(board + 1))
        return 0;
    space.Add({address, MapWindow(address, size), size, pitchBytes});
    return address;
}

void FreeBoardMemory(std::uint64_t physicalAddress) {
    // The room can be allocated again, but its pages stay committed and keep their old contents.
    UnregisterMemory(physicalAddress);
}

} // namespace sim
