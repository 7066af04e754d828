#include "driver/board/vdhwspecdriver.h"

#include "driver/board/vdhwspecsystem.h"

std::int64_t VDHwSpecDriver::SystemAlloc(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                                         std::int64_t* systemNumber, const wchar_t* extraText,
                                         VDDriverThreadContext& thread) {
    *systemNumber = 0;
    // Built outside the driver's locks: held here, one board's kernel round trips, firmware check and updater would
    // hold up the opening and freeing of every other board. Only the entry into the list takes the list's lock.
    const auto system = std::make_shared<VDHwSpecSystem>(descriptor, deviceNumber, initFlags, extraText);
    system->Open(thread);
    if (!thread.HasError()) {
        *systemNumber = AddSystem(system);
    }
    return kSuccess;
}
