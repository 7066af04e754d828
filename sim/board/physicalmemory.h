#pragma once

#include "sim/board/api.h"

#include <cstddef>
#include <cstdint>

/// The one physical address space of the simulated machine: host buffers, and the memory windows of the boards. The
/// board reaches memory through it alone, so it cannot write outside what is registered. Any thread may call.
namespace sim {

/// Gives memory of the process a physical address, as locking its pages would. Addresses are never used twice. The line
/// pitch serves the transfers whose request carries none.
SIMBOARD_API std::uint64_t RegisterMemory(void* memory, std::size_t size, std::size_t pitchBytes = 0);

/// Takes a registration back, once a transfer in progress has ended.
SIMBOARD_API void UnregisterMemory(std::uint64_t physicalAddress);

/// Where the process sees a physical range, or null unless all of it lies inside one registration or board window.
SIMBOARD_API void* MapPhysical(std::uint64_t physicalAddress, std::size_t size = 1);

/// The physical address of registered memory or of board memory; 0 for any other.
SIMBOARD_API std::uint64_t PhysicalAddressOf(const void* memory);

/// The start of a board's memory window, which is kBoardMemoryWindowSize long. Boards count as device numbers do.
SIMBOARD_API std::uint64_t BoardMemoryBase(int board);

/// Takes memory from a board's window, as its display driver does for a surface. Returns the physical address, which is
/// never the window's base, or 0 when there is no room.
SIMBOARD_API std::uint64_t AllocBoardMemory(int board, std::size_t size, std::size_t pitchBytes = 0);
SIMBOARD_API void FreeBoardMemory(std::uint64_t physicalAddress);

} // namespace sim
