/*
 * Checks, stores and answers the control values of a digitizer. One table gives each type its
 * selectors, default and accepted values, and both Set and Get look a type up there first. The map
 * holds just the values that were set, so a fresh object answers with the defaults.
 */
#include "sim/board/kernel/digitizersettings.h"

#include "host/constants.h"

#include <algorithm>

namespace sim {
namespace {

bool IsLevel(std::int64_t value) {
    return value >= 0 && value <= 255;
}

bool IsSwitch(std::int64_t value) {
    return value == V_ENABLE || value == V_DISABLE;
}

bool IsStartMode(std::int64_t value) {
    return value == V_FIELD_START_ODD || value == V_FIELD_START_EVEN;
}

bool IsAnything(std::int64_t) {
    return true;
}

struct Setting {
    std::int64_t type;
    std::int64_t selectors; ///< Bits that may be added to the type. Each combination has a value of its own.
    std::int64_t defaultValue;
    bool (*accepts)(std::int64_t value);
};

constexpr std::int64_t kMiddleLevel = 128;
constexpr std::int64_t kComponents = V_LUMINANCE | V_CHROMINANCE;
constexpr std::int64_t kChannels = V_CH0 | V_CH1 | V_CH2;

constexpr Setting kSettings[] = {
    {V_GRAB_INPUT_GAIN, kComponents | kChannels, kMiddleLevel, IsLevel},
    {V_GRAB_AUTOMATIC_INPUT_GAIN, kComponents, V_ENABLE, IsSwitch},
    {V_HUE_REF, 0, kMiddleLevel, IsLevel},
    {V_SATURATION_REF, 0, kMiddleLevel, IsLevel},
    {V_BRIGHTNESS_REF, 0, kMiddleLevel, IsLevel},
    {V_CONTRAST_REF, 0, kMiddleLevel, IsLevel},
    {V_GRAB_START_MODE, 0, V_FIELD_START_ODD, IsStartMode},
    {V_GRAB_TRIGGER_STATE, 0, V_DISABLE, IsSwitch},
    {V_STAMP_TIME_IN_BUFFER, 0, V_DISABLE, IsSwitch},
    {V_SOURCE_DATA_FORMAT, 0, V_PACKED_V_BGR32, IsAnything},
    {V_CHANNEL, 0, V_CH0, IsAnything},
};

const Setting* FindSetting(std::int64_t type) {
    // Selector bits are masked out before the comparison, so V_GRAB_INPUT_GAIN | V_CH1 finds the
    // row of V_GRAB_INPUT_GAIN. A row with selectors 0 needs an exact match.
    const auto* setting = std::ranges::find_if(
        kSettings, [type](const Setting& candidate) { return (type & ~candidate.selectors) == candidate.type; });
    return setting != std::end(kSettings) ? setting : nullptr;
}

} // namespace

Status DigitizerSettings::Set(std::int64_t type, std::int64_t value) {
    const Setting* setting = FindSetting(type);
    if (!setting)
        return kUnknownControl;
    // Replaced before the check, so V_DEFAULT itself need not be an accepted value. For a gain it
    // is stored as 128.
    if (value == V_DEFAULT)
        value = setting->defaultValue;
    if (!setting->accepts(value))
        return errors::InvalidControlValue;
    // The key keeps its selector bits, so each channel has its own entry.
    changed_[type] = value;
    // An input with three gain channels is set channel by channel, and answers for all with its first.
    if ((type & V_CH0) != 0)
        changed_[type & ~V_CH0] = value;
    return kDone;
}

std::optional<std::int64_t> DigitizerSettings::Get(std::int64_t type) const {
    const Setting* setting = FindSetting(type);
    if (!setting)
        return std::nullopt;
    const auto changed = changed_.find(type);
    // A combination that was not set gives the default, whatever its siblings hold. After V_CH1 of
    // a gain is set to 200, the gain without a channel still answers 128; after V_CH0 is set to
    // 90, it answers 90.
    return changed != changed_.end() ? changed->second : setting->defaultValue;
}

} // namespace sim
