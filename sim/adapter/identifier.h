#pragma once

#include "sim/adapter/adapter.h"

#include <cstdio>

namespace sim {

inline constexpr char kAdapterDescription[] = "Tarvik HD display adapter";

/// Writes the texts and the version that the adapter identifiers of all graphics interfaces have in common.
template <std::size_t Length>
void DescribeDriver(const AdapterSettings& settings, char (&driver)[Length], char (&description)[Length],
                    LARGE_INTEGER& version) {
    std::snprintf(driver, Length, "%s", settings.driverName.c_str());
    std::snprintf(description, Length, "%s", kAdapterDescription);
    version.HighPart = MAKELONG(settings.driverVersion[1], settings.driverVersion[0]);
    version.LowPart = MAKELONG(settings.driverVersion[3], settings.driverVersion[2]);
}

/// Writes the board's PCI identity, which every graphics interface names with its own fields.
template <typename Number>
void IdentifyDevice(const AdapterSettings& settings, Number& vendor, Number& device, Number& subsystem,
                    Number& revision) {
    vendor = settings.vendorId;
    device = settings.deviceId;
    subsystem = settings.subsystemId;
    revision = settings.revision;
}

} // namespace sim
