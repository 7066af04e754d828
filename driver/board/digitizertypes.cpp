#include "driver/board/digitizertypes.h"

#include "foundation/errors.h"
#include "host/constants.h"

#include <algorithm>

namespace {

constexpr std::int64_t kChannelSelectors = V_CH0 | V_CH1 | V_CH2 | V_CH3 | V_CH4 | V_CH5 | V_CH6 | V_CH7;
constexpr std::int64_t kComponentSelectors = 0x30000;

constexpr std::int64_t kRefusedTypes[] = {4054, 4380, 5300};

/// Each of these starts a run of five types.
constexpr std::int64_t kRefusedRuns[] = {131072, 131172, 131272, 131572, 131672, 131872, 133172, 133272};
constexpr std::int64_t kRunLength = 5;

constexpr int kLargestReduction = 16;

} // namespace

CError CheckTargetFlags(std::int64_t type) {
    if ((type & V_CAMERA) == 0)
        return {};
    return CError((type & V_BOARD) != 0 ? errors::BoardAndCameraTogether : errors::CameraFlagNotSupported);
}

bool IsRefusedDigitizerType(std::int64_t type) {
    return std::ranges::count(kRefusedTypes, type) != 0 ||
           std::ranges::any_of(kRefusedRuns,
                               [type](std::int64_t first) { return type >= first && type < first + kRunLength; });
}

bool IsColorConversionType(std::int64_t type) {
    return type >= V_COLOR_CONVERSION && type <= V_COLOR_CONVERSION_LAST;
}

bool IsUserFilterType(std::int64_t type) {
    constexpr std::int64_t kSelectors = 0xFFFF0000;
    return (type & ~kSelectors) == V_USER_FILTER && !IsColorConversionType(type);
}

bool IsInputLevelType(std::int64_t type) {
    const std::int64_t plain = type & ~(kChannelSelectors | kComponentSelectors);
    return plain == V_REFERENCE_6650 || plain == V_REFERENCE_6651;
}

bool IsPictureLevelType(std::int64_t type) {
    const std::int64_t plain = type & ~kChannelSelectors;
    return plain >= V_HUE_REF && plain <= V_CONTRAST_REF;
}

bool IsSupportedScale(double scale) {
    for (int reduction = 1; reduction <= kLargestReduction; ++reduction) {
        if (scale == 1.0 / reduction)
            return true;
    }
    return false;
}
