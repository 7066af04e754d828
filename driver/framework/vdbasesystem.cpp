#include "driver/framework/vdbasesystem.h"

#include "driver/command/kernelrequest.h"
#include "foundation/cregistrycontrols.h"
#include "host/constants_system.h"

namespace {

/// Kept with its label, so that a search of the module's file finds it.
constexpr wchar_t kRevisionLine[] = L"Revision     :  10.35.1105";
constexpr std::int64_t kRevisionLabelLength = 16;

bool IsDriverSettingOn(const wchar_t* name) {
    return CRegistryControls::Instance().GetValue(SettingsSection::Driver, name, 1) != 0;
}

bool RegistersPowerRequest() {
    return IsDriverSettingOn(L"RegisterPowerRequest");
}

bool HasMatchingVersion(HANDLE device, VDDriverThreadContext& thread) {
    DriverVersionRecord record;
    return thread.IoControl(device, DriverVersionRecord::kCode, nullptr, 0, &record, sizeof record) == sizeof record &&
           (record.version == kKernelDriverVersion || !IsDriverSettingOn(L"CheckDriverAndDLLVersion"));
}

} // namespace

VDBaseSystem::VDBaseSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                           const wchar_t* extraText)
    : CLogProvider(providers::System, deviceNumber), descriptor_(descriptor),
      revision_(CVYXString(kRevisionLine).Mid(kRevisionLabelLength)),
      extraText_(extraText != nullptr ? extraText : L""), deviceNumber_(deviceNumber), initFlags_(initFlags) {
    // The board loses its state when the machine sleeps. Not every Windows knows the away mode.
    constexpr EXECUTION_STATE kStayAwake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
    if (RegistersPowerRequest() && SetThreadExecutionState(kStayAwake | ES_AWAYMODE_REQUIRED) == 0) {
        SetThreadExecutionState(kStayAwake);
    }
}

VDBaseSystem::~VDBaseSystem() {
    if (const HostId owned = ownedHostSystemId_.exchange(V_DEFAULT); owned != V_DEFAULT) {
        HostSystemFree(owned);
    }
    if (RegistersPowerRequest()) {
        SetThreadExecutionState(ES_CONTINUOUS);
    }
}

std::int64_t VDBaseSystem::AcquireHostSystemId(std::int64_t deviceNumber) {
    if (const HostId owned = ownedHostSystemId_; owned != V_DEFAULT) {
        return owned;
    }
    std::lock_guard guard(hostMemorySystemLock_);
    if (!hostMemorySystem_) {
        HostId id = 0;
        HostSystemAlloc(V_DEFAULT, V_SYSTEM_HOST, deviceNumber, V_DEFAULT, &id);
        hostMemorySystem_.Reset(id);
    }
    return hostMemorySystem_.Get();
}

void VDBaseSystem::FormatDevicePath(const wchar_t* baseName) {
    devicePath_.Format(L"\\\\.\\%s_%d", baseName, static_cast<int>(deviceNumber_));
}

bool VDBaseSystem::OpenDriver(const wchar_t* baseName, VDDriverThreadContext& thread) {
    if (deviceHeader_.deviceHandle != KernelDeviceHeader::kInvalid) {
        return deviceHeader_.deviceHandle != KernelDeviceHeader::kNoDevice;
    }
    FormatDevicePath(baseName);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    UniqueHandle device(CreateFileW(devicePath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device) {
        return false;
    }
    if (!HasMatchingVersion(device.get(), thread)) {
        // A kernel driver that cannot even answer is most likely of another version, so this error takes precedence.
        thread.OverwriteError(CError(errors::DriverVersionMismatch).Id());
        return false;
    }
    deviceHeader_.deviceHandle = reinterpret_cast<std::uint64_t>(device.release());
    return true;
}
