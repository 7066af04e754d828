#include "driver/framework/vddevicesystem.h"

#include "driver/command/performancereport.h"
#include "driver/command/vddevicedriver.h"
#include "driver/framework/serial/serialporttable.h"

VDDeviceSystem::VDDeviceSystem(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                               const wchar_t* extraText)
    : VDBaseSystem(descriptor, deviceNumber, initFlags, extraText), serialPorts_(std::make_unique<SerialPortTable>()) {}

VDDeviceSystem::~VDDeviceSystem() = default;

std::int64_t VDDeviceSystem::SystemFree(VDDriverThreadContext& thread) {
    // The workers of digitizers that were never freed must not outlive the board's part of this object.
    for (const auto& digitizer : digitizers_.Records()) {
        digitizer->ReleaseProcessHandler(thread);
    }
    if (userHook_) {
        while (userHook_->StopHookThread(kKernelHookSystem)) {
        }
        // A handler that is still running may use the owner, so it stays in place until all have ended.
        userHook_->StopAllHookThreads();
        userHook_.reset();
    }
    if (IsProfilingEnabled()) {
        PrintPerformanceReports(*this, thread);
    }
    if (SystemNumber() != 0) {
        thread.Driver().ReleaseSystemContexts(SystemNumber(), thread);
    }
    return kSuccess;
}

std::shared_ptr<VDBufferInfo> VDDeviceSystem::RequireBuffer(std::int64_t number, VDDriverThreadContext& thread) const {
    auto buffer = FindBuffer(number);
    if (!buffer) {
        thread.SetError(errors::InvalidBufferId);
    }
    return buffer;
}

std::shared_ptr<VDDigitizerInfo> VDDeviceSystem::RequireDigitizer(std::int64_t number,
                                                                  VDDriverThreadContext& thread) const {
    auto digitizer = FindDigitizer(number);
    if (!digitizer) {
        thread.SetError(errors::InvalidDigitizerId);
    }
    return digitizer;
}

std::int64_t VDDeviceSystem::InsertBuffer(std::shared_ptr<VDBufferInfo> buffer) {
    return buffers_.Insert(std::move(buffer),
                           [](VDBufferInfo& record, std::int64_t number) { record.descriptor.number = number; });
}

bool VDDeviceSystem::IsInHookThread(std::uint64_t hookType) const {
    return userHook_ && userHook_->IsInHookThread(hookType);
}

CUserHook::Activity VDDeviceSystem::GetHookActivity(std::uint64_t hookType) const {
    return userHook_ ? userHook_->GetActivity(hookType) : CUserHook::Activity::None;
}

// The hooks that a board need not override.

std::shared_ptr<VDBufferInfo> VDDeviceSystem::CreateBufferRecord() {
    return std::make_shared<VDBufferInfo>(this);
}

HostId VDDeviceSystem::GetHostSystemId(std::int64_t, const std::uint64_t*) {
    return AcquireHostSystemId();
}

std::int64_t VDDeviceSystem::BufferAllocHook271(std::int64_t, const std::uint64_t*) {
    return 0;
}

void VDDeviceSystem::AdjustDisplayBufferAttributes(BufferAllocation&, CError&) {}

void VDDeviceSystem::BufferAllocHook276(BufferAllocation&, CError&) {}

bool VDDeviceSystem::OnBufferAllocated(VDBufferInfo&, std::uint64_t&, CError&) {
    return false;
}

bool VDDeviceSystem::OnBufferAllocFailed(VDBufferInfo&, std::uint64_t, CError&) {
    return false;
}

void VDDeviceSystem::PrepareProcessBuffer(VDBufferInfo&, VDDigitizerInfo&, std::int64_t, VDDriverThreadContext&) {}

bool VDDeviceSystem::IsSpecialProcessBuffer(std::int64_t, std::int64_t, VDDriverThreadContext&) {
    return false;
}

void VDDeviceSystem::OnProcessStarted(std::int64_t, VDDriverThreadContext&) {}
