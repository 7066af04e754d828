/*
 * Answers a bus search by building the function's configuration words afresh from the machine's
 * card list. Words that are not set here read as 0.
 */
#include "sim/board/pci.h"

#include "sim/board/kernel/machine.h"
#include "sim/board/physicalmemory.h"

namespace sim {
namespace {

/// Places in the configuration space.
constexpr std::size_t kIdentityWord = 0;
constexpr std::size_t kBaseAddressWord = 4;
constexpr std::size_t kSubsystemWord = 11;
constexpr std::size_t kSubsystemCopyWord = 19;

/// The low bits of a base address: 64-bit, prefetchable memory.
constexpr std::uint32_t kBaseAddressFlags = 0xC;

} // namespace

std::optional<PciConfiguration> FindPciFunction(std::int64_t vendorId, std::int64_t deviceId, std::int64_t index) {
    const KernelLock lock;
    const std::vector<BoardConfig>& cards = Machine::Instance().cards;
    // The index is checked here because the accesses to `cards` below are unchecked.
    if (vendorId != kBoardVendorId || deviceId != kBoardDeviceId || index < 0 || index >= std::ssize(cards))
        return std::nullopt;

    PciConfiguration words{};
    words[kIdentityWord] = kBoardDeviceId << 16 | kBoardVendorId;
    words[kSubsystemWord] = words[kSubsystemCopyWord] = cards[index].subsystemId;
    if (cards[index].subsystemId == kBoardSubsystemId) {
        // Counts the own boards before this card, which gives the number that `Machine::Install`
        // gave it: in own, foreign, own, index 2 is board 1.
        const auto board =
            std::ranges::count(cards.begin(), cards.begin() + index, kBoardSubsystemId, &BoardConfig::subsystemId);
        // Board 0, whose window starts at 0x80000000, reads 0x8000000C.
        words[kBaseAddressWord] =
            static_cast<std::uint32_t>(BoardMemoryBase(static_cast<int>(board))) | kBaseAddressFlags;
    }
    return words;
}

} // namespace sim
