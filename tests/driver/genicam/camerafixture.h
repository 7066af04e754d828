#pragma once

#include "foundation/errors.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <string>

namespace test {

/// Whether the last application call failed with a code that has free texts, and one of them contains `text`.
testing::AssertionResult FailedSaying(std::int64_t code, const std::wstring& text);

/// A system with its first digitizer, and short forms of the feature commands. A name without a colon is a feature of
/// the digitizer's node map.
class FeatureSimulation : public SystemSimulation {
protected:
    void SetUp() override;

    static std::wstring FullName(const std::wstring& name);
    void Control(std::int64_t flag, const std::wstring& name, std::int64_t type, const void* value) const;
    void Inquire(std::int64_t inquiry, const std::wstring& name, std::int64_t type, void* result) const;

    void Set(const std::wstring& name, std::int64_t value) const;
    void SetText(const std::wstring& name, const std::wstring& text) const;
    std::int64_t Get(const std::wstring& name, std::int64_t inquiry = V_FEATURE_VALUE) const;
    std::wstring GetText(const std::wstring& name, std::int64_t inquiry = V_FEATURE_VALUE_AS_STRING,
                         std::int64_t type = V_TYPE_STRING) const;

    VyxDigitizer digitizer_;
};

/// From now on the loaded module finds this XML in place of its own description of a digitizer.
void ReplaceDigitizerDescription(const std::string& xml);

/// A description of a camera with every kind of node. Most of its values are held in the description itself.
extern const char kCameraDescription[];

/// A `FeatureSimulation` whose digitizers have that description.
class CameraSimulation : public FeatureSimulation {
protected:
    void SetUp() override;
};

} // namespace test
