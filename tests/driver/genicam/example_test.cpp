// The example programs, as a user runs them.

#include "driver/kernel/digitizerrecords.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct Outcome {
    std::string output;
    int exitCode = 0;
};

// The redirection folds the error stream into the output, so one string holds both what a program
// prints and why it fails. Text mode turns each CR LF into a single newline, which the expected
// strings rely on.
Outcome RunExample(const wchar_t* program, const std::wstring& arguments) {
    const std::wstring command = L"\"" + (ProgramFolder() / program).wstring() + L"\" " + arguments + L" 2>&1";
    FILE* pipe = _wpopen(command.c_str(), L"rt");
    Outcome outcome;
    // A line longer than 255 characters arrives in several pieces, and appending them restores it.
    for (char line[256]; std::fgets(line, sizeof line, pipe) != nullptr;)
        outcome.output += line;
    // Closing waits for the program to end and yields its exit code. It comes after the pipe has
    // been read to its end, so the program can't block on a full pipe.
    outcome.exitCode = _pclose(pipe);
    return outcome;
}

Outcome RunFeatures(const std::wstring& arguments) {
    return RunExample(L"features.exe", arguments);
}

TEST(SnapExample, GrabsOneFrameOfTheDetectedInput) {
    const auto [output, exitCode] = RunExample(L"snap.exe", L"");
    EXPECT_EQ(exitCode, 0) << output;
    // MatchesRegex must match the whole output, so an extra line fails the test too. Six \w stand
    // for the six digits because GoogleTest's own simple regex syntax has no repeat counts.
    EXPECT_THAT(output, testing::MatchesRegex("Grabbed 1920x1080; the centre pixel is 0x\\w\\w\\w\\w\\w\\w\n"));
}

/// The calls of the snap example in the same process, where the board can be told to refuse the grab.
using SnapCalls = SystemSimulation;

/// Why the example checks its grab at once: the next call would clear the grab's error and end in success.
TEST_F(SnapCalls, AFailedGrabLeavesNoErrorAfterTheNextCall) {
    const VyxDigitizer digitizer = AllocDigitizer(system_);
    const VyxBuffer frame = AllocGrabBuffer(system_, 1920, 1080);
    // The refusal is set up after both allocations, so it meets the grab and not the setup.
    sim::FailRequests({.code = IOCTL_DIG_GRAB});
    VdigGrab(digitizer, frame);
    EXPECT_FALSE(NoError());

    std::vector<std::uint32_t> pixels(1920 * 1080);
    VbufGetColor2d(frame, V_PACKED | V_BGR32, V_ALL_BANDS, 0, 0, 1920, 1080, pixels.data());
    EXPECT_TRUE(NoError());
}

TEST(GrabExample, GrabsASequenceAndSavesItsLastFrame) {
    const TempFolder folder;
    const std::filesystem::path png = folder.Path() / "frame.png";
    const auto [output, exitCode] = RunExample(L"grab.exe", L"--frames 3 --scale 0.25 --out " + png.wstring());
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_THAT(output, HasSubstr("Digitizer 0: 1920x1080p\n"));
    EXPECT_THAT(output, HasSubstr("\nFrames grabbed: 3\n"));
    EXPECT_THAT(output, HasSubstr(" (480x270)\n"));

    // The signature, then the header's width and height.
    const std::string bytes = ReadBytes(png);
    // 24 bytes are the signature (8), the chunk's length and name (4 each), then width and height
    // (4 each).
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the high byte first: 0x01E0 is 480 and 0x010E is 270, a quarter of
    // 1920x1080. The explicit length 8 is needed because the text begins with a zero byte.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x01\xE0\0\0\x01\x0E", 8));
}

TEST(GrabExample, NamesTheArgumentThatIsWrongAndGrabsNothingForAMissingFolder) {
    const TempFolder folder;
    const std::filesystem::path missing = folder.Path() / L"missing" / L"frame.png";
    const struct {
        std::wstring arguments;
        std::string message;
    } cases[] = {
        {L"--dcf nosuch.dcf", "Error 2812/1 in VdigAlloc for the DCF file nosuch.dcf: "},
        {L"--scale 0.3", "Error 2807/3 in VdigControl for --scale 0.3: "},
        {L"--out " + missing.wstring(),
         "--out " + missing.string() + ": there is no folder " + missing.parent_path().string() + ".\n"},
    };
    // Each case asks for three frames, so the absence of the closing count shows that the run
    // stopped before its normal end.
    for (const auto& [arguments, message] : cases) {
        const auto [output, exitCode] = RunExample(L"grab.exe", L"--frames 3 " + arguments);
        EXPECT_EQ(exitCode, 1) << output;
        EXPECT_THAT(output, HasSubstr(message));
        EXPECT_THAT(output, Not(HasSubstr("Frames grabbed"))) << arguments;
    }
}

TEST(FeaturesExample, PrintsBothNodeMaps) {
    const auto [output, exitCode] = RunFeatures(L"");
    EXPECT_EQ(exitCode, 0);
    EXPECT_THAT(output, HasSubstr("\n    V_DIGITIZER_NUM = 4 [RO]\n"));
    EXPECT_THAT(output, HasSubstr("\n      V_GRAB_ABORT [WO]\n"));
}

// An argument without a value inquires, one with a value sets and then prints. The timeout of 0 is
// refused, so the fourth argument must not be served.
TEST(FeaturesExample, ServesItsArgumentsUntilOneFails) {
    const auto [output, exitCode] = RunFeatures(
        L"VsysControl:V_DIGITIZER_NUM VdigControl:V_HUE_REF=100 VdigControl:V_GRAB_TIMEOUT=0 VdigControl:V_HUE_REF");
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output,
                testing::StartsWith("VsysControl:V_DIGITIZER_NUM = 4\nVdigControl:V_HUE_REF = 100\nError 2933"));
    EXPECT_THAT(output, HasSubstr("Invalid control value."));
    // The first and last match coincide only if the text occurs once. Had the fourth argument run,
    // it would have printed the hue reference a second time.
    EXPECT_EQ(output.find("V_HUE_REF = "), output.rfind("V_HUE_REF = "));
}

TEST(FeaturesExample, ReportsAnUnknownFeature) {
    const auto [output, exitCode] = RunFeatures(L"VdigControl:V_NO_SUCH_FEATURE");
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output, testing::StartsWith("Error 2930/1"));
}

} // namespace
} // namespace test
