// A board that drives a host display shares its memory with the display driver.

#include "display/vyxdx/head/trycreate.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/board/video/displaypaths.h"
#include "driver/board/video/vvideodevicemanager.h"
#include "foundation/cwindowsversion.h"
#include "host/constants.h"

#include <algorithm>
#include <vector>

namespace {

// Together with the pause this bounds the wait: 50 pauses of 25 ms are 1250 ms, plus the time of
// the calls themselves.
constexpr int kKernelApiTries = 50;
constexpr std::int64_t kKernelApiPauseMs = 25;

/// A display driver that has only just been started needs a moment before it has all its entry points.
std::optional<DisplayKernelApi> WaitForKernelApi(VVideoDeviceManager& manager, std::int64_t displayIndex) {
    for (int attempt = 0; attempt < kKernelApiTries; ++attempt) {
        DisplayKernelApi api{};
        // A successful call is not enough, since single entry points may still be zero. The table
        // is accepted only when it is complete.
        if (!Failed(manager.GetKernelApi(displayIndex, api)) && std::ranges::count(api, 0) == 0) {
            return api;
        }
        HostSleep(kKernelApiPauseMs);
    }
    return std::nullopt;
}

} // namespace

void VDHwSpecSystem::ForceDisplayActivation(std::int64_t boardCount) {
    std::vector<BoardAdapterEntry> adapters(boardCount);
    if (CountBoardDisplayPaths(adapters) != boardCount) {
        ActivateBoardDisplayPaths(adapters);
    }
    // The refresh is done whether or not paths had to be activated.
    HostAppControl(V_DEFAULT, V_DISPLAY_REFRESH_ADAPTERS, V_DEFAULT);
}

bool VDHwSpecSystem::IsBoardDisplay(std::int64_t displayIndex) const {
    std::uint64_t frameBuffer = 0;
    HostDisplayInquire(V_FIRST_DISPLAY + displayIndex, V_FRAME_BUFFER_ADDRESS, &frameBuffer);
    // Both limits are exclusive. If the inquiry writes nothing, the address stays 0, which is
    // never above the memory base, so the display does not count as one of the board's.
    return frameBuffer > boardMemoryBase_ && frameBuffer < boardMemoryBase_ + kBoardMemoryWindowSize;
}

// The lowest matching index wins when several displays lie in the board's memory.
std::optional<std::int64_t> VDHwSpecSystem::FindBoardDisplay() const {
    for (std::int64_t index = 0; index < hostDisplayCount_; ++index) {
        if (IsBoardDisplay(index)) {
            return index;
        }
    }
    return std::nullopt;
}

// A false return reports its reason in one of two places: a wrong DirectX version or a failed
// manager in the error argument, missing entry points on the thread. The request is filled in only
// on success.
bool VDHwSpecSystem::ConnectDisplay(SystemOpenRecord& request, CError& error, VDDriverThreadContext& thread) {
    const bool hasDisplayDriverModel = CWindowsVersion::Instance().Code() >= WindowsVersionCode::Vista;
    if (hasDisplayDriverModel && displayDirectXVersion_ != VVideoDeviceManager::kDirect3D9) {
        error.SetError(errors::DirectX9Required);
        return false;
    }
    error.Merge(InitVideoDeviceManager(displayDirectXVersion_, deviceIndex_));
    if (error.HasError()) {
        return false;
    }

    const auto api = hasDisplayDriverModel ? WaitForKernelApi(*videoDeviceManager_, deviceIndex_) : std::nullopt;
    if (!api) {
        thread.SetError(errors::DisplayDriverCommunicationFailed);
        return false;
    }
    request.SetKernelApi(*api);
    request.hasKernelApi = 1;
    return true;
}

// An existing manager is kept, whatever version and display are asked for.
CError VDHwSpecSystem::InitVideoDeviceManager(std::int64_t directXVersion, std::int64_t displayIndex) {
    if (videoDeviceManager_) {
        return {};
    }
    videoDeviceManager_ = TryCreate<VVideoDeviceManager>(directXVersion);
    if (!videoDeviceManager_) {
        return CError(errors::InsufficientHostMemory);
    }
    videoDeviceManager_->EnumerateAdapters();
    if (videoDeviceManager_->AdapterCount() == 0) {
        return CError(errors::DirectXObjectAllocFailed);
    }

    CError error;
    videoDeviceManager_->Init(error);
    if (!error.HasError()) {
        // Both ids depend on the display index and are read once Init has succeeded.
        ownedHostSystemId_ = videoDeviceManager_->GetBoardDisplayId(displayIndex);
        boardAdapterIndex_ = videoDeviceManager_->GetBoardAdapterIndex(displayIndex);
    }
    return error;
}

void VDHwSpecSystem::DescribeDisplaysToManager() {
    VVideoDeviceManager::BoardDisplays displays{};
    // The host may have more displays than the table has places. Places without a display stay
    // false.
    for (std::int64_t index = 0; index < std::min(hostDisplayCount_, VVideoDeviceManager::kMaxDisplays); ++index) {
        displays[index] = IsBoardDisplay(index);
    }
    videoDeviceManager_->SetVideoDeviceCount(parameters_.videoDeviceCount);
    videoDeviceManager_->SetBoardDisplays(displays);
}

void VDHwSpecSystem::ReleaseVideoSurfaces() {
    if (videoDeviceManager_) {
        // The owned host system is one of the manager's.
        videoDeviceManager_->ReleaseHostSystems();
        ownedHostSystemId_ = V_DEFAULT;
        // Without a manager the grab memory comes from internal buffers, and the next
        // InitVideoDeviceManager creates a new one.
        videoDeviceManager_.reset();
    }
}
