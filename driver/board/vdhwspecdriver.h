#pragma once

#include "driver/command/vddevicedriver.h"

/// The driver of the Tarvik HD: it adds the making of this board's systems.
class VDHwSpecDriver final : public VDDeviceDriver {
public:
    std::int64_t SystemAlloc(const wchar_t* descriptor, std::int64_t deviceNumber, std::int64_t initFlags,
                             std::int64_t* systemNumber, const wchar_t* extraText,
                             VDDriverThreadContext& thread) override;
};
