#include "driver/board/pcibus.h"

#include <vector>

#include "driver/kernel/systemrecords.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

constexpr std::int64_t kMaxPciIndices = 6;

// Positions in the configuration space, in 32-bit words.
constexpr std::int64_t kBaseAddressWord = 4;
constexpr std::int64_t kSubsystemIdWord = 19;

constexpr std::uint64_t kBaseAddressFlagBits = 0xF;

std::uint64_t Query(std::int64_t pciIndex, std::int64_t operation, std::int64_t space, std::int64_t word,
                    std::int64_t wordCount) {
    std::uint64_t result = 0;
    HostPciQuery(V_DEFAULT_HOST, kBoardVendorId, kBoardDeviceId, pciIndex, operation, space, word, wordCount, &result);
    return result;
}

bool IsPresent(std::int64_t pciIndex) {
    return Query(pciIndex, V_PCI_PRESENT, V_DEFAULT, V_DEFAULT, V_DEFAULT) != 0;
}

std::vector<std::int64_t> FindBoardIndices() {
    std::vector<std::int64_t> indices;
    for (std::int64_t index = 0; index < kMaxPciIndices && IsPresent(index); ++index) {
        if (ReadPciSubsystemId(index) == kBoardSubsystemId) {
            indices.push_back(index);
        }
    }
    return indices;
}

} // namespace

std::int64_t CountBoards() {
    return std::ssize(FindBoardIndices());
}

std::optional<std::int64_t> FindBoardIndex(std::int64_t deviceNumber) {
    // The n-th board, not the first from PCI index n: past a foreign card that would give two device numbers one board.
    const std::vector<std::int64_t> indices = FindBoardIndices();
    if (deviceNumber < 0 || deviceNumber >= std::ssize(indices)) {
        return std::nullopt;
    }
    return indices[deviceNumber];
}

std::uint64_t ReadPciBaseAddress(std::int64_t pciIndex) {
    return Query(pciIndex, V_PCI_READ, V_PCI_CONFIGURATION_SPACE, kBaseAddressWord, 2) & ~kBaseAddressFlagBits;
}

std::uint32_t ReadPciSubsystemId(std::int64_t pciIndex) {
    return static_cast<std::uint32_t>(Query(pciIndex, V_PCI_READ, V_PCI_CONFIGURATION_SPACE, kSubsystemIdWord, 1));
}
