#pragma once

#include "foundation/errors.h"
#include "foundation/tracering.h"
#include "host/constants.h"
#include "sim/board/control.h"
#include "sim/board/testpattern.h"
#include "sim/host/hostcontrol.h"
#include "tests/support/sandbox.h"
#include "tests/support/simulation.h"

#include <functional>
#include <map>
#include <span>

namespace test {

/// A picture given pixel by pixel.
using Picture = std::function<sim::Rgb(int x, int y)>;

/// What a simulated input of that size shows in one frame.
Picture Pattern(int width, int height, std::int64_t frame);

/// The picture after a passage through YUV 4:2:2, in which two pixels share the chroma of the first.
Picture ThroughYuv(Picture picture);

/// The part of the picture that starts at a corner, with every n-th pixel of it.
Picture Window(Picture picture, int left, int top, int stepX = 1, int stepY = 1);

/// Compares every pixel of a buffer, and names the first that differs.
testing::AssertionResult Shows(VYX_ID buffer, const Picture& picture);

/// The frame, modulo 256, that the last line of an RGB buffer comes from. That line must be of the input's lower half.
int FrameIn(VYX_ID buffer);

/// The records that the trace ring holds so far. A writer may have reserved its place beyond the end.
std::span<const CLogRecord> TraceRecords();

/// A system on an unpaced board, on which each grab gets the next frame, counted from 0.
class GrabSimulation : public SystemSimulation {
protected:
    /// DCF registers by name.
    using Registers = std::map<std::string, std::uint32_t>;

    /// The size of the input of `OpenSmall`.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    GrabSimulation() { sim::SetClock(sim::Clock::Unpaced); }

    /// Frees everything, and allocates the system of a board configured otherwise.
    void ReplaceBoard(const sim::BoardConfig& board);

    /// Replaces `digitizer_`. Use as `ASSERT_TRUE(Open(...))`.
    testing::AssertionResult Open(const std::wstring& dataFormat, VYX_INT deviceNumber = V_DEV0);

    /// Opens a small progressive DVI input; `changes` replace or add registers.
    testing::AssertionResult OpenSmall(const Registers& changes = {}, VYX_INT deviceNumber = V_DEV0);

    /// Writes the file of that input and returns its path.
    std::wstring WriteDcf(const Registers& changes = {});

    /// A grab buffer that the fixture frees after the digitizer.
    VYX_ID NewBuffer(int width = kWidth, int height = kHeight, VYX_INT format = V_PACKED | V_BGR32);

    /// Controls `digitizer_`.
    testing::AssertionResult Set(VYX_INT type, auto value) {
        VdigControl(digitizer_, type, value);
        return NoError();
    }
    testing::AssertionResult SetWindow(int left, int top, int width, int height);
    VYX_INT Get(VYX_INT type) { return VdigInquire(digitizer_, type); }

    testing::AssertionResult Grab(VYX_ID buffer);

private:
    TempFolder folder_;
    std::vector<VyxBuffer> buffers_;

protected:
    VyxDigitizer digitizer_;
};

} // namespace test
