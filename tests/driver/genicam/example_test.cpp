// The example programs, as a user runs them.

#include "tests/support/sandbox.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace test {
namespace {

using testing::HasSubstr;

struct Outcome {
    std::string output;
    int exitCode = 0;
};

Outcome RunExample(const wchar_t* program, const std::wstring& arguments) {
    const std::wstring command = L"\"" + (ProgramFolder() / program).wstring() + L"\" " + arguments + L" 2>&1";
    FILE* pipe = _wpopen(command.c_str(), L"rt");
    Outcome outcome;
    for (char line[256]; std::fgets(line, sizeof line, pipe) != nullptr;)
        outcome.output += line;
    outcome.exitCode = _pclose(pipe);
    return outcome;
}

Outcome RunFeatures(const std::wstring& arguments) {
    return RunExample(L"features.exe", arguments);
}

TEST(SnapExample, GrabsOneFrameOfTheDetectedInput) {
    const auto [output, exitCode] = RunExample(L"snap.exe", L"");
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_THAT(output, testing::MatchesRegex("Grabbed 1920x1080; the centre pixel is 0x\\w\\w\\w\\w\\w\\w\n"));
}

TEST(FeaturesExample, PrintsBothNodeMaps) {
    const auto [output, exitCode] = RunFeatures(L"");
    EXPECT_EQ(exitCode, 0);
    EXPECT_THAT(output, HasSubstr("\n    V_DIGITIZER_NUM = 4 [RO]\n"));
    EXPECT_THAT(output, HasSubstr("\n      V_GRAB_ABORT [WO]\n"));
}

TEST(FeaturesExample, ServesItsArgumentsUntilOneFails) {
    const auto [output, exitCode] = RunFeatures(
        L"VsysControl:V_DIGITIZER_NUM VdigControl:V_HUE_REF=100 VdigControl:V_GRAB_TIMEOUT=0 VdigControl:V_HUE_REF");
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output,
                testing::StartsWith("VsysControl:V_DIGITIZER_NUM = 4\nVdigControl:V_HUE_REF = 100\nError 2933"));
    EXPECT_THAT(output, HasSubstr("Invalid control value."));
    EXPECT_EQ(output.find("V_HUE_REF = "), output.rfind("V_HUE_REF = "));
}

TEST(FeaturesExample, ReportsAnUnknownFeature) {
    const auto [output, exitCode] = RunFeatures(L"VdigControl:V_NO_SUCH_FEATURE");
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output, testing::StartsWith("Error 2930/1"));
}

} // namespace
} // namespace test
