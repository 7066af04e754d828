// A board that drives a host display shares its memory with the display driver.

#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "foundation/cwindowsversion.h"
#include "host/constants.h"

namespace {

constexpr std::int64_t kRequiredDirectXVersion = 9;

} // namespace

bool VDHwSpecSystem::IsBoardDisplay(std::int64_t displayIndex) const {
    std::uint64_t frameBuffer = 0;
    HostDisplayInquire(V_FIRST_DISPLAY + displayIndex, V_FRAME_BUFFER_ADDRESS, &frameBuffer);
    return frameBuffer > boardMemoryBase_ && frameBuffer < boardMemoryBase_ + kBoardMemoryWindowSize;
}

std::optional<std::int64_t> VDHwSpecSystem::FindBoardDisplay() const {
    for (std::int64_t index = 0; index < hostDisplayCount_; ++index) {
        if (IsBoardDisplay(index)) {
            return index;
        }
    }
    return std::nullopt;
}

bool VDHwSpecSystem::ConnectDisplay(SystemOpenRecord& /*request*/, CError& error, VDDriverThreadContext& thread) {
    const bool hasDisplayDriverModel = CWindowsVersion::Instance().Code() >= WindowsVersionCode::Vista;
    if (hasDisplayDriverModel && displayDirectXVersion_ != kRequiredDirectXVersion) {
        error.SetError(errors::DirectX9Required);
        return false;
    }
    thread.SetError(errors::DisplayDriverCommunicationFailed);
    return false;
}

void VDHwSpecSystem::DescribeDisplaysToManager() {
    VVideoDeviceManager::BoardDisplays displays{};
    for (std::int64_t index = 0; index < std::min(hostDisplayCount_, VVideoDeviceManager::kMaxDisplays); ++index) {
        displays[index] = IsBoardDisplay(index);
    }
    videoDeviceManager_->SetVideoDeviceCount(parameters_.videoDeviceCount);
    videoDeviceManager_->SetBoardDisplays(displays);
}

void VDHwSpecSystem::ReleaseVideoDeviceManager() {
    if (videoDeviceManager_) {
        // The owned host system is one of the manager's.
        videoDeviceManager_->ReleaseHostSystems();
        ownedHostSystemId_ = V_DEFAULT;
        videoDeviceManager_.reset();
    }
}
