#include "driver/framework/vddigitizerinfo.h"

#include <algorithm>
#include <tuple>

#include "driver/command/vddriverthreadcontext.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/continuousgrablibrary.h"
#include "foundation/waittime.h"

VDDigitizerInfo::VDDigitizerInfo(std::int64_t systemDevice, std::wstring dataFormat, std::int64_t traceInstance,
                                 std::shared_ptr<DigitizerRequest> request, const DcfRegisterImage& registerImage)
    : CLogProvider(providers::Digitizer, systemDevice, traceInstance), registerImage_(registerImage),
      request_(std::move(request)), dataFormat_(std::move(dataFormat)) {
    SetCorruptedFrameError(V_ENABLE);
    SetProperty18(0);
}

VDDigitizerInfo::~VDDigitizerInfo() = default;

double VDDigitizerInfo::GetGrabFrameRate() const {
    const double periodMs = Properties().grabPeriodMs;
    return periodMs == 0.0 ? 0.0 : kMillisecondsPerSecond / periodMs;
}

void VDDigitizerInfo::SetName(std::wstring name) {
    std::lock_guard guard(stateLock_);
    name_ = std::move(name);
}

std::wstring VDDigitizerInfo::GetName() const {
    std::lock_guard guard(stateLock_);
    return name_;
}

ProcessCounters VDDigitizerInfo::GetIndexedState() const {
    std::lock_guard guard(stateLock_);
    return indexedState_;
}

void VDDigitizerInfo::SetIndexedState(const ProcessCounters& counters) {
    const auto age = [](const ProcessCounters& state) {
        return std::tie(state.lastTimeStamp, state.frameCount, state.framesCorrupted);
    };
    std::lock_guard guard(stateLock_);
    if (age(counters) >= age(indexedState_)) {
        indexedState_ = counters;
    }
}

void VDDigitizerInfo::ResetIndexedState() {
    std::lock_guard guard(stateLock_);
    indexedState_ = {};
}

std::shared_ptr<CDigProcessHdler> VDDigitizerInfo::ProcessHandler() const {
    std::lock_guard guard(stateLock_);
    return processHandler_;
}

bool VDDigitizerInfo::SetProcessHandler(std::shared_ptr<CDigProcessHdler> handler) {
    std::lock_guard guard(stateLock_);
    if (!released_) {
        processHandler_ = std::move(handler);
    }
    return !released_;
}

std::shared_ptr<ContinuousGrabLibrary> VDDigitizerInfo::GetContinuousGrabBridge(VDDeviceSystem& system) {
    std::lock_guard guard(bridgeLock_);
    if (!bridge_ && !bridgeReleased_) {
        bridge_ = std::make_shared<ContinuousGrabLibrary>(*this, system);
    }
    return bridge_;
}

void VDDigitizerInfo::ReleaseProcessHandler(VDDriverThreadContext& thread) {
    std::unique_lock stateGuard(stateLock_);
    released_ = true;
    const auto handler = std::move(processHandler_);
    stateGuard.unlock();
    if (handler) {
        handler->Shutdown(thread);
    }

    std::unique_lock bridgeGuard(bridgeLock_);
    bridgeReleased_ = true;
    // The library is unloaded with the last reference, outside the lock.
    const auto bridge = std::move(bridge_);
    bridgeGuard.unlock();
}

void VDDigitizerInfo::CheckBufferContainers(std::span<const HostBufferInfo> buffers, VDDriverThreadContext& thread) {
    if (std::ranges::any_of(buffers, &HostBufferInfo::isContainer)) {
        thread.SetError(errors::BufferContainersNotSupported);
    }
}
