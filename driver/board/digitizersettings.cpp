#include "driver/board/digitizersettings.h"

#include "driver/board/digitizertypes.h"
#include "driver/framework/typerange.h"
#include "driver/framework/unnamedtypes.h"
#include "foundation/errors.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>

namespace {

constexpr std::int64_t kLeastWindow = 2;
constexpr std::int64_t kInterpolation4 = 4;
constexpr ErrorId kFastModeWithInputFilter{2918, 3};

CError Accept(bool valid) {
    return valid ? CError() : CError(errors::InvalidControlValue);
}

template <typename Field, typename Value>
CError StoreIf(bool valid, Field& field, Value value) {
    if (valid)
        field = value;
    return Accept(valid);
}

bool IsOneOf(std::int64_t value, std::initializer_list<std::int64_t> values) {
    return std::ranges::count(values, value) != 0;
}

std::int64_t OrDefault(std::int64_t value, std::int64_t defaultValue) {
    return value == V_DEFAULT ? defaultValue : value;
}

std::int64_t Inverted(std::int64_t state) {
    return state == V_DISABLE ? V_ENABLE : V_DISABLE;
}

CError StoreInterpolationMode(CHwSpecDigProperties& properties, std::int64_t mode) {
    if (mode == V_NEAREST_NEIGHBOR_V_FAST && properties.inputFilter != V_BYPASS)
        return CError(kFastModeWithInputFilter);
    if (mode == (V_AUTOMATIC | V_NEAREST_NEIGHBOR))
        mode = V_NEAREST_NEIGHBOR;
    const bool byBoard = mode == V_AUTOMATIC || mode == V_NEAREST_NEIGHBOR_V_FAST;
    if (!byBoard && !IsOneOf(mode, {V_NEAREST_NEIGHBOR, V_BILINEAR, V_BICUBIC, V_AVERAGE, kInterpolation4}))
        return Accept(false);
    properties.interpolationMode = mode;
    properties.interpolatingFilter = byBoard;
    return {};
}

CError StoreInputFilter(CHwSpecDigProperties& properties, std::int64_t filter) {
    if (!IsOneOf(filter, {V_BYPASS, V_AUTOMATIC, V_LOW_PASS_0, V_LOW_PASS_1}))
        return Accept(false);
    properties.inputFilter = filter;
    properties.interpolatingFilter = true;
    return {};
}

CError StoreFilterSigma(CHwSpecDigProperties& properties, double sigma) {
    if (sigma != V_DEFAULT && !(sigma >= 1.0 && sigma <= 4.0))
        return Accept(false);
    properties.filterSigma = sigma;
    properties.filterSigmaApplied = true;
    return {};
}

CError StoreUserFilter(CHwSpecDigProperties& properties, std::int64_t kind, HostId taps) {
    constexpr std::int64_t kFirstKind = 0x10000;
    constexpr std::int64_t kSecondKind = 0x20000;
    if (kind != kFirstKind && kind != kSecondKind)
        return CError(errors::InvalidFilterType);
    if (taps == V_DEFAULT) {
        properties.userFilterKind = 0;
        return {};
    }
    // The host writes elements of the buffer's own size, so wider ones would overrun the table.
    constexpr std::int64_t kTapBits = 32;
    const auto count = std::ssize(properties.userFilter);
    if (HostBufferInquire(taps, V_SIZE_X, nullptr) < count ||
        HostBufferInquire(taps, V_SIZE_BIT, nullptr) != kTapBits || HostBufferInquire(taps, V_SIZE_BAND, nullptr) != 1)
        return Accept(false);
    properties.userFilterKind = kind;
    HostBufferGet1d(taps, 0, count, properties.userFilter.data());
    return {};
}

std::int64_t DefaultSettleTime(const CHwSpecDigProperties& properties) {
    const bool analogRgb = properties.inputColorCode == kInputRgb && properties.signalType == kSignalTypeAnalog;
    return analogRgb ? CHwSpecDigProperties::kRgbSettleMs : CHwSpecDigProperties::kSettleMs;
}

std::optional<CError> StoreWindow(CHwSpecDigProperties& properties, std::int64_t type, std::int64_t value) {
    switch (type) {
    case V_SOURCE_OFFSET_X:
        return StoreIf(value >= 0 && value <= properties.sizeX - kLeastWindow, properties.sourceOffsetX, value);
    case V_SOURCE_OFFSET_Y:
        return StoreIf(value >= 0 && value <= properties.sizeY - kLeastWindow, properties.sourceOffsetY, value);
    case V_SOURCE_SIZE_X:
        return StoreIf(value >= kLeastWindow && value <= properties.sizeX, properties.sourceSizeX, value);
    case V_SOURCE_SIZE_Y:
        return StoreIf(value >= kLeastWindow && value <= properties.sizeY, properties.sourceSizeY, value);
    default:
        return std::nullopt;
    }
}

std::int64_t ReportedGrabTimeout(const CHwSpecDigProperties& properties) {
    if (properties.grabTimeoutMs != V_DEFAULT || properties.triggerState == V_ENABLE)
        return properties.EffectiveGrabTimeout();
    return static_cast<std::int64_t>(kTimeoutPeriods * properties.grabPeriodMs);
}

std::int64_t ReportedDeinterlacing(const CHwSpecDigProperties& properties) {
    if (!properties.IsDeinterlacing())
        return V_DISABLE;
    return properties.deinterlacingMethod | (properties.deinterlacingAntiAliasing ? V_ANTIALIASING : 0) |
           (properties.deinterlacingDithering ? V_DITHERING : 0);
}

struct StoredSetting {
    std::int64_t type;
    std::int64_t CHwSpecDigProperties::*field;
};

constexpr StoredSetting kStoredSettings[] = {
    {V_NUMBER, &CHwSpecDigProperties::deviceNumber},
    {V_INIT_FLAG, &CHwSpecDigProperties::initFlag},
    {V_EXTENDED_INIT_FLAG, &CHwSpecDigProperties::initFlag},
    {V_SIZE_X, &CHwSpecDigProperties::sizeX},
    {V_SIZE_Y, &CHwSpecDigProperties::sizeY},
    {V_SIZE_BIT, &CHwSpecDigProperties::sizeBit},
    {V_TYPE, &CHwSpecDigProperties::sizeBit},
    {V_SIZE_BAND, &CHwSpecDigProperties::sizeBand},
    {V_SIZE_BAND_LUT, &CHwSpecDigProperties::sizeBandLut},
    {V_GRAB_MODE, &CHwSpecDigProperties::grabMode},
    {V_DIG_INQUIRE_4017, &CHwSpecDigProperties::inquire4017},
    {V_GRAB_FIELD_NUM, &CHwSpecDigProperties::fieldCount},
    {V_SOURCE_SIZE_X, &CHwSpecDigProperties::sourceSizeX},
    {V_SOURCE_SIZE_Y, &CHwSpecDigProperties::sourceSizeY},
    {V_SOURCE_OFFSET_X, &CHwSpecDigProperties::sourceOffsetX},
    {V_SOURCE_OFFSET_Y, &CHwSpecDigProperties::sourceOffsetY},
    {V_GRAB_DIRECTION_X, &CHwSpecDigProperties::grabDirectionX},
    {V_GRAB_DIRECTION_Y, &CHwSpecDigProperties::grabDirectionY},
    {V_DIG_CONTROL_4775, &CHwSpecDigProperties::control4775},
    {V_SCAN_MODE, &CHwSpecDigProperties::progressive},
    {V_INPUT_MODE, &CHwSpecDigProperties::inputMode},
    {V_INPUT_COLOR_CODE, &CHwSpecDigProperties::inputColorCode},
    {V_SOURCE_DATA_FORMAT, &CHwSpecDigProperties::sourceDataFormat},
    {V_GRAB_SCALE_INTERPOLATION_MODE, &CHwSpecDigProperties::interpolationMode},
    {V_INPUT_FILTER, &CHwSpecDigProperties::inputFilter},
    {V_CHANNEL_SETTLE_TIME, &CHwSpecDigProperties::channelSettleMs},
};

/// What the board can and cannot do, the same for every digitizer.
constexpr FixedAnswer kFixedAnswers[] = {
    {V_NODE_MAP, 0}, {V_GRAB_TRIGGER_SOURCE, V_SOFTWARE},
    {kType4064, 1},  {kType4068, 1},
    {kType4069, 0},  {kType4070, 0},
    {kType4226, 0},  {kType4227, 0},
    {kType4427, 1},  {kType4374, V_PACKED_V_BGR32},
};

constexpr auto kStoredSettingsByType = SortedByType(kStoredSettings);
constexpr auto kFixedAnswersByType = SortedByType(kFixedAnswers);
static_assert(HasEachTypeOnce(kStoredSettingsByType) && HasEachTypeOnce(kFixedAnswersByType));

std::optional<std::int64_t> ReadInteger(const CHwSpecDigProperties& properties, std::int64_t type) {
    constexpr std::int64_t kCompositeChannels = 3;
    if (const StoredSetting* stored = FindByType(kStoredSettingsByType, type))
        return properties.*stored->field;
    if (const FixedAnswer* fixed = FindByType(kFixedAnswersByType, type))
        return fixed->answer;
    if (IsUserFilterType(type))
        return properties.userFilterKind != 0 ? properties.userFilterKind : V_DEFAULT;
    switch (type) {
    case kType4065:
        return !properties.IsSdi();
    case V_GRAB_TIMEOUT:
        return ReportedGrabTimeout(properties);
    case V_DIG_CONTROL_4325:
        return Inverted(properties.control4325Inverted);
    case V_HARDWARE_DEINTERLACING:
        return ReportedDeinterlacing(properties);
    case V_CHANNEL_NUM:
        return properties.inputColorCode == kInputComposite ? kCompositeChannels : 1;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<CError> StoreDigitizerSetting(VDDigitizerInfo& digitizer, std::int64_t type, TypedValue typed) {
    CHwSpecDigProperties& properties = digitizer.Properties();
    const std::int64_t value = typed.ToInt64();
    if (IsUserFilterType(type))
        return StoreUserFilter(properties, type - V_USER_FILTER, value);
    switch (type) {
    case V_GRAB_TIMEOUT:
        return StoreIf(value != 0, properties.grabTimeoutMs, value);
    case V_GRAB_MODE:
        return StoreIf(IsOneOf(value, {V_DEFAULT, V_SYNCHRONOUS, V_ASYNCHRONOUS, V_ASYNCHRONOUS_QUEUED}),
                       properties.grabMode, OrDefault(value, V_SYNCHRONOUS));
    case V_DIG_CONTROL_4775:
        return StoreIf(IsOneOf(value, {V_DEFAULT, kControl4775Default, kControl4775PassThrough}),
                       properties.control4775, OrDefault(value, kControl4775Default));
    case V_DIG_CONTROL_4325:
        return StoreIf(IsOneOf(value, {V_DEFAULT, V_ENABLE, V_DISABLE}), properties.control4325Inverted,
                       Inverted(value));
    case V_GRAB_END_SIGNAL:
        return StoreIf(IsOneOf(value, {V_DEFAULT, V_ENABLE, V_DISABLE}), properties.grabEndSuppressed,
                       value == V_DISABLE);
    case V_CHANNEL_SETTLE_TIME:
        return StoreIf(value >= 0, properties.channelSettleMs, OrDefault(value, DefaultSettleTime(properties)));
    case V_GRAB_TRIGGER_SOURCE:
        return Accept(value == V_DEFAULT || value == V_SOFTWARE);
    case V_GRAB_DIRECTION_X:
    case V_GRAB_DIRECTION_Y:
        return Accept(value == V_DEFAULT || value == V_FORWARD);
    case V_GRAB_SCALE_INTERPOLATION_MODE:
        return StoreInterpolationMode(properties, OrDefault(value, V_AUTOMATIC));
    case V_INPUT_FILTER:
        return StoreInputFilter(properties, OrDefault(value, V_BYPASS));
    case V_FILTER_SIGMA:
        return StoreFilterSigma(properties, typed.ToDouble());
    default:
        return StoreWindow(properties, type, value);
    }
}

std::optional<TypedValue> ReadDigitizerSetting(const VDDigitizerInfo& digitizer, std::int64_t type) {
    const CHwSpecDigProperties& properties = digitizer.Properties();
    switch (type) {
    case V_GRAB_SCALE_X:
        return TypedValue::FromDouble(properties.scaleX);
    case V_GRAB_SCALE_Y:
        return TypedValue::FromDouble(properties.scaleY);
    case V_GRAB_SCALE_X_DIVISOR:
        return TypedValue::FromDouble(1 / properties.scaleX);
    case V_GRAB_SCALE_Y_DIVISOR:
        return TypedValue::FromDouble(1 / properties.scaleY);
    case V_FILTER_SIGMA:
        return TypedValue::FromDouble(properties.filterSigma);
    default:
        const std::optional<std::int64_t> value = ReadInteger(properties, type);
        return value ? std::optional(TypedValue::FromInt64(*value)) : std::nullopt;
    }
}
