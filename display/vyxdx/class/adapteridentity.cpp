#include "display/vyxdx/head/adapteridentity.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr std::uint64_t kBrevanVendor = 0xA7C5;
constexpr std::uint64_t kIntelVendor = 0x8086;

constexpr std::uint64_t kBoardAdapterDevice = 0x3B10;
constexpr std::array<std::uint64_t, 2> kBoardAdapterSubsystems = {0x4E61A7C5, 0x4E62A7C5};

/// The device identifiers of the maker's display chips. The first ones form the early group.
constexpr std::array<std::uint64_t, 16> kOwnChips = {0x3A00, 0x3A01, 0x3A02, 0x3A03, 0x3A04, 0x3B00, 0x3B01, 0x3B02,
                                                     0x3B03, 0x3B04, 0x3B05, 0x3B06, 0x3B07, 0x3B08, 0x3B09, 0x3B10};
constexpr std::size_t kFirstGroupSize = 5;
constexpr auto kFirstGroupChips = std::span(kOwnChips).first(kFirstGroupSize);
constexpr auto kSecondGroupChips = std::span(kOwnChips).subspan(kFirstGroupSize);
constexpr std::array<std::uint64_t, 2> kIntelLiveVideoChips = {0x3582, 0x2A12};

bool IsAmong(std::uint64_t id, std::span<const std::uint64_t> ids) {
    return std::ranges::find(ids, id) != ids.end();
}

} // namespace

bool AdapterIdentity::IsBoardAdapter() const {
    return vendorId == kBrevanVendor && deviceId == kBoardAdapterDevice &&
           IsAmong(subsystemId, kBoardAdapterSubsystems);
}

bool AdapterIdentity::IsFirstGroupChip() const {
    return vendorId == kBrevanVendor && IsAmong(deviceId, kFirstGroupChips);
}

bool AdapterIdentity::IsSecondGroupChip() const {
    return vendorId == kBrevanVendor && IsAmong(deviceId, kSecondGroupChips);
}

bool AdapterIdentity::IsIntel() const {
    return vendorId == kIntelVendor;
}

bool AdapterIdentity::IsIntelLiveVideoChip() const {
    return IsIntel() && IsAmong(deviceId, kIntelLiveVideoChips);
}
