#pragma once

#include "driver/command/typedvalue.h"
#include "driver/framework/vddigitizerinfo.h"
#include "foundation/cerror.h"

#include <optional>

/// Applies a control that only changes the digitizer's description, which the next request carries to the board.
/// Returns nothing for any other type. A refused value changes nothing. The caller holds lock 0.
std::optional<CError> StoreDigitizerSetting(VDDigitizerInfo& digitizer, std::int64_t type, TypedValue value);

/// Answers an inquire from the digitizer's description alone; returns nothing for any other type.
std::optional<TypedValue> ReadDigitizerSetting(const VDDigitizerInfo& digitizer, std::int64_t type);

/// The value of control 4775 with which colour conversions are passed through, and its default.
inline constexpr std::int64_t kControl4775PassThrough = 10;
inline constexpr std::int64_t kControl4775Default = 0x4000000;

/// The automatic grab time-out lasts this many grab periods.
inline constexpr std::int64_t kTimeoutPeriods = 60;
