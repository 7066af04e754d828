#include "driver/frameworkuser/genicam/genicamfirmwareupdate.h"

#include "driver/frameworkuser/genicam/hosterror.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "genapi/genapi.h"
#include "host/constants.h"

using namespace GenApi;

namespace {

// Where an exception says it came from. Applications see these in error texts, so they do not follow the source.
constexpr char kSourceName[] = "genicamfirmwareupdate";
constexpr unsigned kResetLine = 45;
constexpr unsigned kAllDevicesLine = 122;
constexpr unsigned kOneDeviceLine = 139;

constexpr char kNoMatchText[] = "No matching device found.";

/// Added to the times that an update file gives for a restart.
constexpr std::uint32_t kRestartMarginMs = 5000;

/// Makes a host call that is allowed to fail, and leaves no error behind.
template <typename Call>
auto Tolerating(HostId system, Call call) {
    const QuietHostScope quiet;
    auto result = call();
    if (PendingHostError() != 0) {
        ClearHostError(system);
    }
    return result;
}

/// A digitizer of the system as GenApi's updater sees it. A reset replaces the host object that it owns.
class CDigitizerUpdateableDevice final : public IFirmwareUpdatableDevice {
public:
    CDigitizerUpdateableDevice(HostId system, std::int64_t deviceNumber) : system_(system) {
        if (Allocate(deviceNumber)) {
            deviceId_ = ReadDeviceId();
        }
    }

    /// False for a digitizer that is in use, absent or without a camera.
    bool IsAllocated() const { return bool(digitizer_); }

    INodeMap* GetNodeMap() override {
        const CNodeMapRef* nodeMap = nullptr;
        Tolerating(system_, [&] { return HostDigitizerInquire(digitizer_.Get(), V_NODE_MAP, &nodeMap); });
        return nodeMap != nullptr ? nodeMap->Get() : nullptr;
    }

    INodeMap* ResetAndReconnect(std::uint32_t shutdownMilliseconds, std::uint32_t startupMilliseconds) override {
        CCommandPtr(CNodeMapPtr(GetNodeMap())->GetNode("DeviceReset"))->Execute(false);
        digitizer_.Reset();
        HostSleep(shutdownMilliseconds + startupMilliseconds + kRestartMarginMs);

        // The device may come back under another number.
        const std::int64_t count = HostSystemInquire(system_, V_DIGITIZER_NUM, nullptr);
        for (std::int64_t deviceNumber = 0; deviceNumber < count; ++deviceNumber) {
            if (Allocate(deviceNumber) && ReadDeviceId() == deviceId_) {
                return GetNodeMap();
            }
            digitizer_.Reset();
        }
        throw GenICam::RuntimeException("Error, unable to find the device after a reset.", kSourceName, kResetLine);
    }

    GenICam::gcstring GetDeviceId() override { return WStringToUtf8(deviceId_); }

private:
    bool Allocate(std::int64_t deviceNumber) {
        digitizer_.Reset(Tolerating(
            system_, [&] { return HostDigitizerAlloc(system_, deviceNumber, L"V_DEFAULT", V_DEFAULT, nullptr); }));
        return IsAllocated();
    }

    /// Empty for a device that has no id.
    std::wstring ReadDeviceId() const {
        return Tolerating(system_, [&] { return InquireHostObjectString(digitizer_.Get(), V_DEVICE_ID); });
    }

    const HostId system_;
    UniqueHostDigitizer digitizer_;
    std::wstring deviceId_;
};

/// Applies the first update of a file that fits a device.
class CDigitizerFirmwareUpdateCollector final : public IFirmwareUpdateInfoCollector {
public:
    CDigitizerFirmwareUpdateCollector(IFirmwareUpdatableDevice& device, IFirmwareUpdateProgressObserver& progress)
        : device_(device), progress_(progress) {}

    bool Collect(const CFirmwareUpdateInfo& info) override {
        applied_ = CFirmwareUpdater::FirmwareUpdateMatchesDevice(device_.GetNodeMap(), info);
        if (applied_) {
            CFirmwareUpdater::ApplyUpdate(device_, info, progress_);
        }
        return !applied_;
    }

    bool Applied() const { return applied_; }

private:
    IFirmwareUpdatableDevice& device_;
    IFirmwareUpdateProgressObserver& progress_;
    bool applied_ = false;
};

} // namespace

CDigitizerFirmwareUpdater::CDigitizerFirmwareUpdater(HostId system, GenICam::gcstring path)
    : system_(system), path_(std::move(path)) {}

void CDigitizerFirmwareUpdater::UpdateDevice(std::int64_t deviceNumber) {
    VerifyGufFile(path_);
    if (!TryDevice(deviceNumber)) {
        throw GenICam::RuntimeException(kNoMatchText, kSourceName, kOneDeviceLine);
    }
}

void CDigitizerFirmwareUpdater::UpdateAllDevices() {
    VerifyGufFile(path_);
    const std::int64_t count = HostSystemInquire(system_, V_DIGITIZER_NUM, nullptr);
    bool anyUpdated = false;
    for (std::int64_t deviceNumber = 0; deviceNumber < count; ++deviceNumber) {
        anyUpdated |= TryDevice(deviceNumber);
    }
    if (!anyUpdated) {
        throw GenICam::RuntimeException(kNoMatchText, kSourceName, kAllDevicesLine);
    }
}

bool CDigitizerFirmwareUpdater::TryDevice(std::int64_t deviceNumber) {
    CDigitizerUpdateableDevice device(system_, deviceNumber);
    CDigitizerFirmwareUpdateCollector collector(device, progress_);
    if (device.IsAllocated()) {
        ReadFirmwareUpdateInfos(path_, collector);
    }
    return collector.Applied();
}
