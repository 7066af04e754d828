#include "driver/command/cvddevicedriverwrapper.h"

#include <new>

#include "driver/board/vdhwspecdriver.h"
#include "driver/framework/vdbasesystem.h"

CVDDeviceDriverWrapper CVDDeviceDriverWrapper::instance_;

CVDDeviceDriverWrapper::~CVDDeviceDriverWrapper() {
    // A system that the application never freed has threads, and these cannot be awaited while the module unloads.
    VDDeviceDriver* driver = driver_;
    if (driver != nullptr && !driver->HasSystems()) {
        std::unique_ptr<VDDeviceDriver>(driver_.exchange(nullptr)).reset();
    }
}

VDDeviceDriver* CVDDeviceDriverWrapper::CreateDriver() {
    std::lock_guard guard(creationLock_);
    if (driver_ == nullptr) {
        try {
            driver_ = std::make_unique<VDHwSpecDriver>().release();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return driver_;
}

VDDriverThreadContext* GetCallingThreadContext(std::int64_t systemNumber) {
    VDDeviceDriver* driver = GetDriverInstance();
    return driver != nullptr ? driver->GetThreadContext(systemNumber) : nullptr;
}

void SetThreadErrorForSystem(const VDBaseSystem& system, std::int32_t code) {
    if (VDDriverThreadContext* thread = GetCallingThreadContext(system.SystemNumber())) {
        thread->SetError(code);
    }
}

std::int64_t GetThreadErrorForSystem(const VDBaseSystem& system) {
    const VDDriverThreadContext* thread = GetCallingThreadContext(system.SystemNumber());
    return thread != nullptr ? thread->ErrorCode() : 0;
}
