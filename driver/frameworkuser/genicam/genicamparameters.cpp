/*
 * Overwrites the default settings with those found in the registry, one by one, and keeps the
 * check period from getting too short.
 */
#include "driver/frameworkuser/genicam/genicamparameters.h"

#include "foundation/cregistrykey.h"

#include <algorithm>

void GenICamParameters::ReadFromRegistry() {
    constexpr std::int32_t kShortestCheckPeriodMs = 10;

    const CRegistryKey key(RegistryRoot::ImagingBoard, L"DirureRa\\Parameters", false);
    if (key.QueryDword(L"StreamStopCheckPeriodInMS", streamStopCheckPeriodMs)) {
        // A period of 3 becomes 10. The comparison is signed, so a value of 0x80000000 or more
        // counts as negative and also becomes 10.
        streamStopCheckPeriodMs = std::max(static_cast<std::int32_t>(streamStopCheckPeriodMs), kShortestCheckPeriodMs);
    }
    key.QueryDword(L"StreamStopDelayInMS", streamStopDelayMs);
    key.QueryDword(L"StreamStopThreadIdleExitTimeInMS", streamStopIdleExitTimeMs);
    key.QueryDword(L"FeatureBrowserServer", featureBrowserServer);
    key.QueryDword(L"FeatureBrowserServerPortNumber", featureBrowserServerPort);
    key.QueryDword(L"UseNewFeatureBrowser", useNewFeatureBrowser);
}
