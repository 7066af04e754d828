#include "driver/board/vdhwspecdriver.h"

#include "driver/board/vdhwspecsystem.h"

std::int64_t VDHwSpecDriver::SystemAlloc(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                                         std::int64_t* systemNumber, const wchar_t* extraText,
                                         VDDriverThreadContext& thread) {
    *systemNumber = 0;
    std::lock_guard guard(lifecycleLock_);
    const auto system = std::make_shared<VDHwSpecSystem>(descriptor, deviceNumber, initFlags, extraText);
    system->Open(thread);
    if (!thread.HasError()) {
        *systemNumber = AddSystem(system);
    }
    return kSuccess;
}
