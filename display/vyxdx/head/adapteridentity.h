#pragma once

#include <cstdint>

/// The PCI identity of a display adapter.
struct AdapterIdentity {
    std::uint64_t vendorId = 0;
    std::uint64_t deviceId = 0;
    std::uint64_t subsystemId = 0;
    std::uint64_t revision = 0;
    /// No meaning yet; the board layer leaves it 0.
    std::uint64_t reserved = 0;

    /// Whether this is the display adapter on a Tarvik HD.
    bool IsBoardAdapter() const;

    /// The maker's own display chips come in two groups: the early ones, whose underlays are restricted, and the rest.
    bool IsFirstGroupChip() const;
    bool IsSecondGroupChip() const;
    bool IsOwnChip() const { return IsFirstGroupChip() || IsSecondGroupChip(); }

    bool IsIntel() const;
    /// The two Intel chips that can show live video as an underlay.
    bool IsIntelLiveVideoChip() const;
};
