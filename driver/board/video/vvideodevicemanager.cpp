#include "driver/board/video/vvideodevicemanager.h"

#include "foundation/errors.h"

VVideoDeviceManager::VVideoDeviceManager(std::int64_t directXVersion) : directXVersion_(directXVersion) {}

bool VVideoDeviceManager::IsDeviceBusy(std::int64_t) const {
    return false;
}

void VVideoDeviceManager::AllocGrabSurfaces(const GrabMemoryRequest&, std::int64_t, CHwSpecDigProperties&,
                                            CError& error) {
    error.SetError(errors::VinBufferAllocFailed);
}

void VVideoDeviceManager::FreeGrabSurfaces(CHwSpecDigProperties&) {}

void VVideoDeviceManager::CreateSurface(VSurfacesInfo&, std::uint32_t, std::int64_t, std::int64_t, CError& error) {
    error.SetError(errors::VinBufferAllocFailed);
}

void VVideoDeviceManager::DeleteSurface(VSurfacesInfo&) {}

void VVideoDeviceManager::ReleaseHostSystems() {}
