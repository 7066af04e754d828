#pragma once

// Families of digitizer control and inquire types that the control and the inquire both recognise.

#include "foundation/cerror.h"

#include <cstdint>

/// Refuses a type that addresses the camera.
CError CheckTargetFlags(std::int64_t type);

/// A type that other boards have and that this one refuses without asking the kernel driver.
bool IsRefusedDigitizerType(std::int64_t type);

bool IsColorConversionType(std::int64_t type);

/// V_USER_FILTER with anything in its selector bits.
bool IsUserFilterType(std::int64_t type);

/// V_REFERENCE_6650 or V_REFERENCE_6651, for any component or channel.
bool IsInputLevelType(std::int64_t type);

/// V_HUE_REF to V_CONTRAST_REF, for any channel.
bool IsPictureLevelType(std::int64_t type);

/// Whether the scale is 1/n for n from 1 to 16.
bool IsSupportedScale(double scale);
