#include "driver/board/video/vvideodeviceinfo.h"

#include "display/vyxdx/head/trycreate.h"

bool VVideoDeviceInfo::CreateDirectXObject(std::int64_t adapterIndex) {
    // Surfaces that the board writes to must belong to the device of the host's display.
    constexpr bool kOwnDevice = false;
    directXObject =
        TryCreate<VDirectXObject>(adapterIndex, guid ? &*guid : nullptr, deviceName.c_str(), &identity, kOwnDevice);
    if (directXObject && !directXObject->Valid())
        directXObject.reset();
    return directXObject != nullptr;
}
