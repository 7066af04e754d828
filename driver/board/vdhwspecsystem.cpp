// Opening and closing a board.

#include "driver/board/vdhwspecsystem.h"

#include "driver/board/firmware/firmwareupdate.h"
#include "driver/board/pcibus.h"
#include "driver/board/tracehandoff.h"
#include "driver/board/video/displaypaths.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "driver/command/cvddevicedriverwrapper.h"
#include "driver/command/kernelrequest.h"
#include "foundation/cwindowsversion.h"
#include "host/constants.h"
#include "host/owners.h"

namespace {

constexpr wchar_t kDeviceName[] = L"DIRURERA";
constexpr std::int64_t kDigitizerCount = 4;
/// The board writes only into buffers whose pitch in bytes is a multiple of this.
constexpr std::int64_t kPitchMultiple = 32;

/// A system allocation error that its free text explains.
constexpr ErrorId kUnusableVideoDeviceCount{errors::SystemNotFound.code, ThreadError::kFirstFreeText};
constexpr wchar_t kVideoDeviceCountText[] =
    L"The kernel driver reported %u video devices for the board; 1 to %u are supported.";

/// The count sizes loops over fixed arrays in every digitizer, so a board that reports more, or none, is not opened.
bool HasUsableVideoDeviceCount(std::uint32_t count, CError& error, VDDriverThreadContext& thread) {
    if (count >= 1 && count <= kMaxVideoDevices) {
        return true;
    }
    // The board was found and is free, so the count itself is named, in a text of its own.
    thread.SetErrorWithTexts(kUnusableVideoDeviceCount.code,
                             CVYXString(kVideoDeviceCountText, count, static_cast<unsigned>(kMaxVideoDevices)).c_str());
    error.SetError(kUnusableVideoDeviceCount);
    return false;
}

} // namespace

VDHwSpecSystem::VDHwSpecSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                               const wchar_t* extraText)
    : Base(descriptor, deviceNumber, initFlags, extraText) {
    digitizerCount_ = kDigitizerCount;
    boardType_ = V_TARVIK_HD;
}

VDHwSpecSystem::~VDHwSpecSystem() {
    userHook_.reset();
    if (VDDriverThreadContext* thread = GetCallingThreadContext(0)) {
        CError error;
        if (kernelContextId_ != 0) {
            KernelRequest::ContextFree(deviceHeader_, std::exchange(kernelContextId_, 0), error, *thread);
        }
        KernelRequest::CloseDevice(deviceHeader_, thread->KernelContextId(), error, *thread);
    }
    ReleaseVideoSurfaces();
    CWindowsVersion::Release();
}

void VDHwSpecSystem::Open(VDDriverThreadContext& thread) {
    CError error;
    SystemOpenRecord request;
    if (LocateBoard(request, error) && OpenKernelSystem(request, error, thread) && AllocSystemContext(error, thread) &&
        CheckFirmware(error, thread)) {
        // The board works without a host-memory system, and the next call that needs one asks for it again. So a
        // failure to make it here is no failure of the allocation, and its host error must not pass for one.
        const HostId hostSystem = [this] {
            const HostErrorScope optional;
            return GetHostSystemId();
        }();
        if (hostSystem != 0) {
            HostSystemControl(hostSystem, V_DEFAULT_PITCH_BYTE_MULTIPLE, kPitchMultiple);
        }
    }
    if (error.HasError()) {
        thread.SetError(error);
    } else {
        HandOffTraceRing(deviceHeader_, parameters_, thread);
    }
}

bool VDHwSpecSystem::LocateBoard(SystemOpenRecord& request, CError& error) {
    const std::int64_t boardCount = CountBoards();
    if (boardCount <= DeviceNumber()) {
        error.SetError(errors::SystemNotFound);
        return false;
    }
    if (CWindowsVersion::Instance().Code() < WindowsVersionCode::Xp) {
        error.SetError(errors::OperatingSystemNotSupported);
        return false;
    }
    HostAppInquireEx(V_DEFAULT, V_DISPLAY_DIRECTX_VERSION, &displayDirectXVersion_);
    const std::optional<std::int64_t> pciIndex = FindBoardIndex(DeviceNumber());
    if (!pciIndex) {
        error.SetError(errors::PciIndexNotFound);
        return false;
    }

    if (ReadForceDisplayActivation()) {
        ForceDisplayActivation(boardCount);
    }
    HostAppInquireEx(V_DEFAULT, V_DISPLAY_COUNT, &hostDisplayCount_);
    boardMemoryBase_ = ReadPciBaseAddress(*pciIndex);
    request.boardMemoryBase = boardMemoryBase_;
    request.subsystemId = ReadPciSubsystemId(*pciIndex);

    const std::optional<std::int64_t> display = FindBoardDisplay();
    noDisplay_ = !display;
    deviceIndex_ = display.value_or(DeviceNumber());
    request.deviceIndex = static_cast<std::uint32_t>(deviceIndex_);
    return true;
}

bool VDHwSpecSystem::OpenKernelSystem(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread) {
    if (!OpenDriver(kDeviceName, thread)) {
        // A version mismatch is in the thread already, and wins.
        error.SetError(errors::SystemNotFound);
        return false;
    }
    if (!noDisplay_ && !ConnectDisplay(request, error, thread)) {
        return false;
    }

    request.contextId = thread.KernelContextId();
    request.initFlags = InitFlags();
    request.parameters = parameters_;
    KernelRequest::OpenSystem(deviceHeader_, request, error, thread);
    if (error.HasError() || !HasUsableVideoDeviceCount(request.parameters.videoDeviceCount, error, thread)) {
        return false;
    }

    parameters_ = request.parameters;
    identity_ = request.identity;
    if (!noDisplay_) {
        DescribeDisplaysToManager();
    }
    return true;
}

bool VDHwSpecSystem::AllocSystemContext(CError& error, VDDriverThreadContext& thread) {
    userHook_ = std::make_unique<CUserHook>(*this);
    kernelContextId_ = KernelRequest::ContextAlloc(deviceHeader_, kSystemContextLevel, error, thread);
    if (kernelContextId_ == 0) {
        thread.SetError(errors::InsufficientHostMemory);
    }
    return kernelContextId_ != 0;
}

bool VDHwSpecSystem::CheckFirmware(CError& error, VDDriverThreadContext& thread) {
    SystemInquireRecord usercode;
    usercode.type = V_FIRMWARE_BUILDDATE;
    KernelRequest::SystemInquire(deviceHeader_, usercode, error, thread);
    if (!error.HasError() && FirmwareUpdate::IsUpdateNeeded(static_cast<std::uint32_t>(usercode.value),
                                                            static_cast<std::uint16_t>(identity_.revision))) {
        if ((InitFlags() & V_NO_FPGA_UPGRADE) != 0) {
            error.SetError(errors::FirmwareUpdateMandatory);
        } else {
            FirmwareUpdate::CheckAndRun(error, thread);
        }
    }
    return !error.HasError();
}
