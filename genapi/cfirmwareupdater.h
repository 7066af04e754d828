#pragma once

#include "genapi/inodemap.h"

#include <memory>
#include <vector>

namespace GenApi {

/// One update of an update file: which devices it is for, and the steps that install it.
struct CFirmwareUpdateInfo {
    struct Condition {
        GenICam::gcstring feature;
        GenICam::gcstring value;
    };

    struct Step {
        enum class Kind { Set, Execute, Upload, Reset };

        Kind kind = Kind::Set;
        GenICam::gcstring feature;
        /// The text to set, or the name of the file to upload.
        GenICam::gcstring argument;
        std::shared_ptr<const std::string> fileContent;
        std::uint32_t shutdownMilliseconds = 0;
        std::uint32_t startupMilliseconds = 0;
    };

    GenICam::gcstring description;
    /// The model name of the device's description.
    GenICam::gcstring model;
    std::vector<Condition> conditions;
    std::vector<Step> steps;
};

class IFirmwareUpdatableDevice {
public:
    virtual ~IFirmwareUpdatableDevice() = default;

    /// Null when the device has none.
    virtual INodeMap* GetNodeMap() = 0;
    /// Restarts the device and answers its new node map; the old one must not be used again.
    virtual INodeMap* ResetAndReconnect(std::uint32_t shutdownMilliseconds, std::uint32_t startupMilliseconds) = 0;
    /// Names the device in progress messages.
    virtual GenICam::gcstring GetDeviceId() = 0;
};

class IFirmwareUpdateInfoCollector {
public:
    virtual ~IFirmwareUpdateInfoCollector() = default;

    /// Answers whether the next update is wanted too.
    virtual bool Collect(const CFirmwareUpdateInfo& info) = 0;
};

/// Hears `OnStart`; for each step `OnMessage`, any number of `OnProgress` and `OnComplete`; and last `OnFinish`, also
/// when a step fails.
class IFirmwareUpdateProgressObserver {
public:
    virtual ~IFirmwareUpdateProgressObserver() = default;

    virtual void OnStart() = 0;
    virtual void OnMessage(const char* text) = 0;
    virtual void OnProgress(double percent) = 0;
    virtual void OnComplete() = 0;
    virtual void OnFinish() = 0;
};

/// Reads update files and installs their updates through a device's features. Paths are UTF-8.
///
/// An update file is a ZIP archive of "update.xml" and the files that it names:
///
///     <FirmwareUpdates>
///       <Update Model="Camera" Description="Firmware 2.0">
///         <Match Feature="DeviceVersion" Value="1.0"/>
///         <Set Feature="UpdateTarget" Value="Fpga"/>
///         <Upload Feature="UpdateBlock" File="fpga.bin"/>
///         <Execute Feature="UpdateCommit"/>
///         <Reset ShutdownTime="1000" StartupTime="2000"/>
///       </Update>
///     </FirmwareUpdates>
///
/// An update fits a device when the model name and the text of every `Match` feature are equal. The other elements are
/// its steps, in order. `Upload` writes the file to a register, one register length at a time.
class CFirmwareUpdater {
public:
    virtual ~CFirmwareUpdater() = default;

    /// Throws `GenICam::RuntimeException` unless the list and every file that it names are intact.
    static void VerifyGufFile(const GenICam::gcstring& path);

    /// Verifies the file, then hands its updates to the collector in order.
    static void ReadFirmwareUpdateInfos(const GenICam::gcstring& path, IFirmwareUpdateInfoCollector& collector);

    /// False for a null node map, and when a feature to match is missing or not readable.
    static bool FirmwareUpdateMatchesDevice(INodeMap* nodeMap, const CFirmwareUpdateInfo& info);

    static void ApplyUpdate(IFirmwareUpdatableDevice& device, const CFirmwareUpdateInfo& info,
                            IFirmwareUpdateProgressObserver& observer);
};

} // namespace GenApi
