#pragma once

#include "driver/frameworkuser/genicam/firmwareupdateprogress.h"
#include "genapi/cfirmwareupdater.h"
#include "host/types.h"

#include <cstdint>

/// Installs the updates of a GenICam update file on the digitizers of a system that they fit.
///
/// It lives for one control call, on the calling thread, and allocates each digitizer for as long as it works on it.
/// Every failure, also that nothing fits, is thrown as a GenICam exception.
class CDigitizerFirmwareUpdater : public GenApi::CFirmwareUpdater {
public:
    /// `path` is in UTF-8.
    CDigitizerFirmwareUpdater(HostId system, GenICam::gcstring path);

    void UpdateDevice(std::int64_t deviceNumber);
    void UpdateAllDevices();

private:
    /// Answers whether an update was applied.
    bool TryDevice(std::int64_t deviceNumber);

    const HostId system_;
    const GenICam::gcstring path_;
    CDigitizerFirmwareUpdaterProgress progress_;
};
