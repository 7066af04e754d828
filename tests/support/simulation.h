#pragma once

#include "sim/host/hostcontrol.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test {

/// Whether the calling thread's last application call succeeded. Use as `EXPECT_TRUE(NoError())`.
testing::AssertionResult NoError();

/// Whether the calling thread's last application call failed with this code and first sub-code.
testing::AssertionResult FailedWith(std::int64_t code, std::int64_t subCode = 0);

/// The same for one of the module's `errors::` names.
testing::AssertionResult FailedWith(const auto& error) requires requires {
    error.subCode;
}
{ return FailedWith(error.code, error.subCode); }

/// The texts of the calling thread's pending error, one a line.
std::wstring ErrorTexts();

/// Inquires a text, or a double, through `VsysInquire` or `VdigInquire`.
using InquireFunction = VYX_INT (*)(VYX_ID, VYX_INT, void*);
std::wstring InquireText(InquireFunction inquire, VYX_ID object, VYX_INT type);
double InquireDouble(InquireFunction inquire, VYX_ID object, VYX_INT type);

/// A buffer's pixels as 0xRRGGBB, line after line, whatever its format.
std::vector<std::uint32_t> ReadPixels(VYX_ID buffer);

/// The fixture of tests that go through the real DLL: an application on a freshly reset host and board.
///
/// The module is loaded by the first system allocation, so a test may change settings, registry and environment before
/// that. The log of host controls is on. At the end, after the members of a derived fixture have gone, the module is
/// unloaded and the test fails if a host or kernel object is left.
class Simulation : public testing::Test {
protected:
    Simulation();
    ~Simulation() override;

    // Each returns an empty owner on failure and leaves the error pending.
    static VyxSystem AllocSystem(VYX_INT deviceNumber = V_DEV0, VYX_INT initFlags = V_DEFAULT);
    static VyxDigitizer AllocDigitizer(VYX_ID system, const wchar_t* dataFormat = L"V_DEFAULT",
                                       VYX_INT deviceNumber = V_DEV0, VYX_INT initFlag = V_DEFAULT);
    /// An 8-bit image: one band for V_MONO8, else three.
    static VyxBuffer AllocImage(VYX_ID system, VYX_INT sizeX, VYX_INT sizeY, VYX_INT attributes = V_PACKED | V_BGR32);
    static VyxBuffer AllocGrabBuffer(VYX_ID system, VYX_INT sizeX, VYX_INT sizeY, VYX_INT format = V_PACKED | V_BGR32);

    /// Waives the check at the end, for a test that leaves objects behind on purpose.
    void AllowLeaks() { allowLeaks_ = true; }

private:
    VyxApplication application_;
    bool allowLeaks_ = false;
};

/// A `Simulation` with the first board's system allocated.
class SystemSimulation : public Simulation {
protected:
    void SetUp() override;

    VyxSystem system_;
};

} // namespace test
