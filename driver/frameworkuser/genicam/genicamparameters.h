#pragma once

#include <cstdint>

/// The GenICam settings in the board's registry key.
struct GenICamParameters {
    std::uint32_t streamStopCheckPeriodMs = 1000;
    std::uint32_t streamStopDelayMs = 1000;
    std::uint32_t streamStopIdleExitTimeMs = 10000;
    std::uint32_t useNewFeatureBrowser = 1;
    std::uint32_t featureBrowserServer = 0;
    std::uint32_t featureBrowserServerPort = 0;

    /// A value that is absent or unreadable leaves its field as it is.
    void ReadFromRegistry();
};
