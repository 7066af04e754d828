#include "driver/board/video/vvideodevicemanager.h"

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/displaytracer.h"
#include "driver/board/video/vvideodeviceinfo.h"
#include "foundation/errors.h"
#include "foundation/queuelock.h"
#include "host/constants.h"

#include <mutex>

namespace {

/// Every board's manager shares the display library's configuration and hook table, and only the last one to go
/// releases them: released when one board closes, they would be freed under another board that still draws or traces.
/// Both work at any time in the module's life, since a manager may go while the module's statics are destroyed.
constinit QueueLock managersLock;
constinit int managerCount = 0;

} // namespace

VVideoDeviceManager::VVideoDeviceManager(std::int64_t directXVersion) : directXVersion_(directXVersion) {
    const QueueLock::Guard guard(managersLock);
    ++managerCount;
}

VVideoDeviceManager::~VVideoDeviceManager() {
    ReleaseHostSystems();
    DeleteDevices();
}

VVideoDeviceInfo* VVideoDeviceManager::AddDevice(std::int64_t index) {
    if (index != AdapterCount())
        return nullptr;
    VVideoDeviceInfo& device = *devices_.emplace_back(std::make_unique<VVideoDeviceInfo>());
    device.directXVersion = directXVersion_;
    return &device;
}

void VVideoDeviceManager::DeleteDevices() {
    while (!devices_.empty())
        devices_.pop_back();
    // Released by the last board's manager alone, not by each.
    const QueueLock::Guard guard(managersLock);
    if (--managerCount == 0) {
        DirectXConfig::Release();
        DisplayTracer::ReleaseHookTable();
    }
}

void VVideoDeviceManager::Init(CError& error) {
    for (std::int64_t index = 0; index < AdapterCount(); ++index) {
        if (VVideoDeviceInfo* const adapter = BoardAdapter(index)) {
            adapter->hostSystem.Reset(HostSystemAlloc(V_DEFAULT, V_SYSTEM_HOST, index, V_DEFAULT, nullptr));
            if (!adapter->hostSystem)
                error.SetError(errors::InsufficientHostMemory);
        }
    }
}

void VVideoDeviceManager::ReleaseHostSystems() {
    for (const auto& device : devices_)
        device->hostSystem.Reset();
}

VVideoDeviceInfo* VVideoDeviceManager::Device(std::int64_t index) const {
    return index >= 0 && index < AdapterCount() ? devices_[index].get() : nullptr;
}

VVideoDeviceInfo* VVideoDeviceManager::BoardAdapter(std::int64_t index) const {
    VVideoDeviceInfo* const device = Device(index);
    return device && device->identity.IsBoardAdapter() ? device : nullptr;
}

bool VVideoDeviceManager::IsDeviceBusy(std::int64_t index) const {
    const VVideoDeviceInfo* const device = Device(index);
    return device && device->busy;
}

HostId VVideoDeviceManager::GetBoardDisplayId(std::int64_t index) const {
    const VVideoDeviceInfo* const adapter = BoardAdapter(index);
    return adapter ? adapter->hostSystem.Get() : 0;
}

std::int64_t VVideoDeviceManager::GetBoardAdapterIndex(std::int64_t index) const {
    return BoardAdapter(index) ? index : 0;
}

VDirectXObject* VVideoDeviceManager::GetDirectXObject(std::int64_t index) {
    DirectXConfig::SetRequestedVersion(directXVersion_);
    VVideoDeviceInfo* const adapter = BoardAdapter(index);
    if (!adapter)
        return nullptr;
    std::lock_guard guard(objectLock_);
    if (!adapter->directXObject)
        adapter->CreateDirectXObject(index);
    return adapter->directXObject.get();
}

DisplayStatus VVideoDeviceManager::GetKernelApi(std::int64_t index, DisplayKernelApi& api) {
    VDirectXObject* const object = GetDirectXObject(index);
    return object ? object->Brv0GetKernelApi(&api) : DisplayStatus::NotSetUp;
}
