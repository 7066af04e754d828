#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class VDDriverThreadContext;

/// One of the descriptions that a camera offers.
struct ManifestEntry {
    std::wstring location;
    std::array<std::int64_t, 5> numbers{};
    std::array<std::uint8_t, 20> digest{};
};

class IGenTLManifestTable {
public:
    virtual std::int64_t GetManifestEntryCount() const = 0;
    virtual void AddManifestEntry(ManifestEntry entry) = 0;
    /// Nothing for an index beyond the table.
    virtual std::optional<ManifestEntry> GetManifestEntry(std::int64_t index) const = 0;

protected:
    ~IGenTLManifestTable() = default;
};

class IGenTLManifestTableReader {
public:
    /// Called before a digitizer's manifest table is read, so that a board can fill it from the camera.
    virtual void ReadManifestTable(std::int64_t digitizer, VDDriverThreadContext& thread) = 0;

protected:
    ~IGenTLManifestTableReader() = default;
};
