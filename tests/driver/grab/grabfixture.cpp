/*
 * Supplies the expected pictures and the shared steps of the grab tests. A picture is a function
 * from coordinates to a color, so patterns, color conversion and windows can be nested and are
 * computed pixel by pixel when Shows compares them with a buffer. The fixture's methods own the
 * system, the digitizer and the buffers, and free them in an order that respects who was made from
 * whom. Most steps report the module's error state as an assertion result, which lets a test go on
 * or stop.
 */
#include "tests/driver/grab/grabfixture.h"

#include <algorithm>
#include <atomic>
#include <sstream>

namespace test {

Picture Pattern(int width, int height, std::int64_t frame) {
    return [=](int x, int y) { return sim::PatternPixel(x, y, width, height, frame); };
}

// Two neighboring pixels share their chroma, taken from the even one, while each keeps its own
// luma. Pixel 5 gets the chroma of pixel 4 and the luma of pixel 5.
Picture ThroughYuv(Picture picture) {
    return [=](int x, int y) {
        sim::Yuv color = sim::ToYuv(picture(x & ~1, y));
        color.y = sim::ToYuv(picture(x, y)).y;
        return sim::ToRgb(color);
    };
}

// Maps a point of the result back to the source: with left 10 and stepX 2, x = 3 reads source
// column 16.
Picture Window(Picture picture, int left, int top, int stepX, int stepY) {
    return [=](int x, int y) { return picture(left + x * stepX, top + y * stepY); };
}

// The buffer decides how much is compared, so a picture may be larger than the buffer. It stops at
// the first pixel that differs, and the top byte of a pixel must be zero to match.
testing::AssertionResult Shows(VYX_ID buffer, const Picture& picture) {
    const auto width = static_cast<std::size_t>(VbufInquire(buffer, V_SIZE_X));
    const std::vector<std::uint32_t> pixels = ReadPixels(buffer);
    if (pixels.empty())
        return testing::AssertionFailure() << "the buffer cannot be read";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const sim::Rgb color = picture(static_cast<int>(i % width), static_cast<int>(i / width));
        const std::uint32_t expected = color.red << 16 | color.green << 8 | color.blue;
        if (pixels[i] != expected) {
            std::ostringstream text;
            text << "pixel (" << i % width << ", " << i / width << ") is " << std::hex << pixels[i] << ", not "
                 << expected;
            return testing::AssertionFailure() << text.str();
        }
    }
    return testing::AssertionSuccess();
}

// Reads the first pixel of the last line and turns its color back into a frame number.
int FrameIn(VYX_ID buffer) {
    std::uint8_t redGreenBlue[3] = {};
    VbufGet2d(buffer, 0, VbufInquire(buffer, V_SIZE_Y) - 1, 1, 1, redGreenBlue);
    return sim::FrameOfPixel({redGreenBlue[0], redGreenBlue[1], redGreenBlue[2]});
}

std::span<const CLogRecord> TraceRecords() {
    const auto* ring = static_cast<const TraceRingHeader*>(sim::TraceRing());
    // The offset can run past the capacity, so it is capped. It also counts the header, which is
    // subtracted below: a header and three records give 3. The span points into the ring itself
    // and is not a copy.
    const std::uint32_t end = std::min(std::atomic_ref(ring->writeOffset).load(), ring->capacity);
    return {reinterpret_cast<const CLogRecord*>(ring + 1), (end - sizeof *ring) / sizeof(CLogRecord)};
}

void GrabSimulation::ReplaceBoard(const sim::BoardConfig& board) {
    // The digitizer and the buffers were made from the system, so they go first, and the board is
    // exchanged while no system is open.
    digitizer_.Reset();
    buffers_.clear();
    system_.Reset();
    sim::SetBoards({board});
    system_ = AllocSystem();
    EXPECT_TRUE(NoError());
}

testing::AssertionResult GrabSimulation::Open(const std::wstring& dataFormat, VYX_INT deviceNumber) {
    // Freed before the next one is allocated. Assignment alone would allocate the new digitizer
    // while the old one still held the device.
    digitizer_.Reset();
    digitizer_ = AllocDigitizer(system_, dataFormat.c_str(), deviceNumber);
    return NoError();
}

testing::AssertionResult GrabSimulation::OpenSmall(const Registers& changes, VYX_INT deviceNumber) {
    return Open(WriteDcf(changes), deviceNumber);
}

std::wstring GrabSimulation::WriteDcf(const Registers& changes) {
    Registers registers = changes;
    // Inserting does not replace a name that is already there, so the caller's changes win over
    // these defaults. The pixel clock is the frame's area times 60.
    registers.insert({{"INFO_XSIZE", kWidth},
                      {"INFO_YSIZE", kHeight},
                      {"INFO_DEPTH", 8},
                      {"INFO_BAND", 3},
                      {"INFO_PIXCLK", kWidth * kHeight * 60},
                      {"INFO_SIGNAL_TYPE", kSignalTypeDvi},
                      {"ADV7441_PRIMARY_MODE", 5}});
    std::ostringstream text;
    // Values are written in hexadecimal, so a register of 0x10 appears as 10.
    text << "DIRURERA\n[REG_DIGIT]\n" << std::hex;
    for (const auto& [name, value] : registers)
        text << name << ' ' << value << '\n';
    text << "[EOF]\n";
    return folder_.Write("input.dcf", text.str()).wstring();
}

VYX_ID GrabSimulation::NewBuffer(int width, int height, VYX_INT format) {
    // The fixture keeps ownership, so the returned identifier is valid until ReplaceBoard or the
    // end of the test.
    buffers_.push_back(AllocGrabBuffer(system_, width, height, format));
    EXPECT_TRUE(NoError());
    return buffers_.back();
}

// The offsets are set before the sizes. The first refusal ends the loop, and the values set before
// it remain.
testing::AssertionResult GrabSimulation::SetWindow(int left, int top, int width, int height) {
    for (const auto& [type, value] : {std::pair(V_SOURCE_OFFSET_X, left),
                                      {V_SOURCE_OFFSET_Y, top},
                                      {V_SOURCE_SIZE_X, width},
                                      {V_SOURCE_SIZE_Y, height}}) {
        if (testing::AssertionResult result = Set(type, value); !result)
            return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult GrabSimulation::Grab(VYX_ID buffer) {
    VdigGrab(digitizer_, buffer);
    return NoError();
}

} // namespace test
