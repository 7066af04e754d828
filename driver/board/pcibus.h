#pragma once

#include <cstdint>
#include <optional>

// Finds the boards through the host's PCI query. A PCI index counts the functions that have the board's vendor and
// device id; other products share these, and only the subsystem id tells them apart.

std::int64_t CountBoards();
/// The PCI index of the board with that device number.
std::optional<std::int64_t> FindBoardIndex(std::int64_t deviceNumber);

/// The physical address of the board's memory window.
std::uint64_t ReadPciBaseAddress(std::int64_t pciIndex);
std::uint32_t ReadPciSubsystemId(std::int64_t pciIndex);
