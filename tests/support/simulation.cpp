/*
 * Gives tests a fresh simulated host and board, and turns the host's pending error and leftover
 * objects into test results. The fixture resets the simulators before it allocates the
 * application, and its helpers then allocate systems, digitizers and buffers. The destructor
 * clears what the test set up, frees the application, and only then looks for leaks.
 */
#include "tests/support/simulation.h"

#include "sim/adapter/adapter.h"
#include "sim/board/control.h"

#include <sstream>

namespace test {
namespace {

std::string Describe(const sim::HostError& error) {
    if (error.code == 0)
        return "no error";
    // The texts are plain ASCII.
    const std::wstring texts = ErrorTexts();
    return "error " + std::to_string(error.code) + "/" + std::to_string(error.subCodes[0]) + ": " +
           std::string(texts.begin(), texts.end());
}

std::string DescribeLiveHostObjects() {
    std::ostringstream text;
    text << std::hex << std::showbase;
    for (const sim::LiveHostObject& object : sim::LiveHostObjects())
        text << "id " << object.id << " of type " << object.type << "; ";
    return text.str();
}

} // namespace

testing::AssertionResult NoError() {
    return FailedWith(0, 0);
}

testing::AssertionResult FailedWith(std::int64_t code, std::int64_t subCode) {
    const sim::HostError error = sim::PendingHostError();
    // The description is attached to a success too, so that a failing EXPECT_FALSE can show it.
    return testing::AssertionResult(error.code == code && error.subCodes[0] == subCode) << Describe(error);
}

std::wstring ErrorTexts() {
    const sim::HostError error = sim::PendingHostError();
    std::wstring texts = error.message;
    for (const std::wstring& text : error.subMessages) {
        if (!text.empty())
            texts += L'\n' + text;
    }
    return texts;
}

std::wstring InquireText(InquireFunction inquire, VYX_ID object, VYX_INT type) {
    // The first call asks only for the length; below 1 there is no text, and no buffer is made.
    const VYX_INT length = inquire(object, type | V_STRING_SIZE, nullptr);
    if (length < 1)
        return {};
    std::vector<wchar_t> text(length);
    inquire(object, type, text.data());
    // The conversion from a pointer stops at the first null, so the terminator stays out of the
    // result.
    return text.data();
}

double InquireDouble(InquireFunction inquire, VYX_ID object, VYX_INT type) {
    double value = 0;
    inquire(object, type, &value);
    return value;
}

std::vector<std::uint32_t> ReadPixels(VYX_ID buffer) {
    // The host's own call, because the module refuses data access to board memory.
    const VYX_INT sizeX = VbufInquire(buffer, V_SIZE_X);
    const VYX_INT sizeY = VbufInquire(buffer, V_SIZE_Y);
    std::vector<std::uint32_t> pixels(sizeX * sizeY);
    HostBufferGetColor2d(buffer, V_PACKED | V_BGR32, V_ALL_BANDS, 0, 0, sizeX, sizeY, pixels.data());
    EXPECT_TRUE(NoError());
    // Only the three colour bytes are kept: 0xFF102030 becomes 0x102030, so the fourth byte cannot
    // upset a comparison.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

Simulation::Simulation() {
    sim::ResetBoards();
    sim::ResetAdapter();
    sim::ResetHost();
    sim::RecordHostControls(true);
    application_.Reset(VappAlloc(nullptr, V_DEFAULT));
}

Simulation::~Simulation() {
    // Faults, handlers and observers belong to the test, whose members have gone by now.
    sim::ClearFault();
    sim::ResetHost();
    // Members are destroyed only after this body has run, so the application is freed explicitly
    // here, ahead of the leak checks below.
    application_.Reset();
    if (allowLeaks_)
        return;
    EXPECT_EQ(DescribeLiveHostObjects(), "") << "Host objects are left.";
    EXPECT_EQ(sim::DescribeLiveObjects(), "") << "Kernel objects are left.";
    EXPECT_EQ(sim::LiveServiceSurfaces().size(), 0u) << "Surfaces of the display driver are left.";
}

VyxSystem Simulation::AllocSystem(VYX_INT deviceNumber, VYX_INT initFlags) {
    return VyxSystem(VsysAlloc(V_DEFAULT, V_SYSTEM_TARVIK_HD, deviceNumber, initFlags));
}

VyxDigitizer Simulation::AllocDigitizer(VYX_ID system, const wchar_t* dataFormat, VYX_INT deviceNumber,
                                        VYX_INT initFlag) {
    return VyxDigitizer(VdigAlloc(system, deviceNumber, dataFormat, initFlag));
}

VyxBuffer Simulation::AllocImage(VYX_ID system, VYX_INT sizeX, VYX_INT sizeY, VYX_INT attributes) {
    // Only the colour format bits decide the number of bands, whatever other attributes are joined
    // to them.
    const VYX_INT bands = (attributes & V_COLOR_FORMAT_MASK) == V_MONO8 ? 1 : 3;
    return VyxBuffer(VbufAllocColor(system, bands, sizeX, sizeY, 8 | V_UNSIGNED, V_IMAGE | attributes));
}

VyxBuffer Simulation::AllocGrabBuffer(VYX_ID system, VYX_INT sizeX, VYX_INT sizeY, VYX_INT format) {
    return AllocImage(system, sizeX, sizeY, V_GRAB | format);
}

void SystemSimulation::SetUp() {
    system_ = AllocSystem();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an empty
    // system_.
    ASSERT_TRUE(NoError());
}

} // namespace test
