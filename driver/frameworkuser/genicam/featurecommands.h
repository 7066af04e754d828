#pragma once

#include "driver/frameworkuser/genicam/uservalue.h"

#include <cstdint>
#include <string_view>

class FeatureHookController;
class GenICamProxy;

// The two engines behind the host's feature commands. They run on the calling thread and take no lock of their own.
// Each begins by clearing the thread's error, records its own failure there and lets no GenICam exception out.

/// Sets, executes or watches a feature, as `controlFlag` says.
void ControlFeature(GenICamProxy& control, FeatureHookController& hooks, std::int64_t controlFlag,
                    std::wstring_view featureName, UserValue variable, VDDriverThreadContext& thread);

/// Writes into the variable what `inquireType` asks about a feature.
void InquireFeature(GenICamProxy& control, const FeatureHookController& hooks, std::int64_t inquireType,
                    std::wstring_view featureName, UserValue variable, VDDriverThreadContext& thread);

/// Writes the answer to V_FEATURE_PRESENT.
void AnswerFeaturePresent(bool present, UserValue variable, VDDriverThreadContext& thread);
