#pragma once

#include "driver/kernel/wirelayout.h"

#include <array>

/// The most video devices a board has. A digitizer owns one internal grab buffer for each.
inline constexpr std::size_t kMaxVideoDevices = 3;

template <typename Value>
using PerVideoDevice = std::array<Value, kMaxVideoDevices>;

/// The tuning values of a system. The module proposes these defaults when it opens the system and keeps the block that
/// the kernel driver returns. Words that only the kernel driver interprets are named after their offset in that
/// request.
struct SystemParameterBlock {
    std::uint32_t word128 = 6;
    std::uint32_t word132 = 16;
    std::uint32_t word136 = 4;
    std::uint32_t maxProcessBuffers = 1000; ///< The most grabs that may be queued at once.
    std::uint32_t videoDeviceCount = 2;
    std::uint32_t firstPlacement = 0; ///< Non-zero: the scaler may write straight into host memory.
    std::uint32_t videoMemory = 0;    ///< Non-zero: grabs may go straight into video memory.
    std::uint32_t secondPlacement =
        1; ///< Non-zero: interlaced inputs get their scaler buffers despite `firstPlacement`.
    std::uint32_t word160 = 6144;
    std::uint32_t word164 = 0;
    std::uint32_t word168 = 32;
    std::uint32_t traceHandOff = 0; ///< Non-zero: the trace ring is attached and handed to the log viewer.
    std::uint32_t traceAll = 0;     ///< Turns on every trace switch below but switch 15.
    std::uint32_t traceSwitch15Too = 0;
    std::uint32_t logViewerWord = 0x40000; ///< The first word of the message to the log viewer.
    std::uint32_t word188 = 0;
    std::uint32_t traceSwitch13 = 0;
    std::uint32_t traceSwitch9 = 0;
    std::uint32_t traceSwitch17 = 0;
    std::uint32_t traceSwitch19 = 0;
    std::uint32_t traceSwitch11 = 0;
    std::uint32_t traceSwitch1 = 0;
    std::uint32_t traceSwitch0 = 0;
    std::uint32_t traceSwitch4 = 0;
    std::uint32_t traceSwitch2 = 0;
    std::uint32_t traceSwitch29 = 0;
    std::uint32_t traceSwitch10 = 0;
    std::uint32_t traceSwitch8 = 0;
    std::uint32_t traceSwitch7 = 0;
    std::uint32_t word244 = 0;
    std::uint32_t traceSwitch15 = 0;
    std::uint32_t word252 = 0;
    std::uint32_t traceSwitch25 = 0;
    std::uint32_t traceSwitch26 = 0;
    std::uint32_t word264 = 0;
    std::uint32_t word268 = 0;
    std::uint32_t traceSwitch6 = 0;
    std::uint32_t word276 = 250;
    std::uint32_t word280 = 50;
    std::uint32_t word284 = 128;
    std::uint32_t word288 = 32;
    std::uint32_t word292 = 200;
    std::uint32_t timeoutSeconds = 20; ///< What V_DEFAULT means for V_TIMEOUT.
    std::uint32_t word300 = 20;
    std::uint32_t word304 = 0;
    std::uint32_t word308 = 1;
    std::uint32_t word312 = 1;
    std::uint32_t traceSwitch23 = 0;
};
WIRE_SIZE(SystemParameterBlock, 192);
WIRE_OFFSET(SystemParameterBlock, word128, 0);
WIRE_OFFSET(SystemParameterBlock, word132, 4);
WIRE_OFFSET(SystemParameterBlock, word136, 8);
WIRE_OFFSET(SystemParameterBlock, maxProcessBuffers, 12);
WIRE_OFFSET(SystemParameterBlock, videoDeviceCount, 16);
WIRE_OFFSET(SystemParameterBlock, firstPlacement, 20);
WIRE_OFFSET(SystemParameterBlock, videoMemory, 24);
WIRE_OFFSET(SystemParameterBlock, secondPlacement, 28);
WIRE_OFFSET(SystemParameterBlock, word160, 32);
WIRE_OFFSET(SystemParameterBlock, word164, 36);
WIRE_OFFSET(SystemParameterBlock, word168, 40);
WIRE_OFFSET(SystemParameterBlock, traceHandOff, 44);
WIRE_OFFSET(SystemParameterBlock, traceAll, 48);
WIRE_OFFSET(SystemParameterBlock, traceSwitch15Too, 52);
WIRE_OFFSET(SystemParameterBlock, logViewerWord, 56);
WIRE_OFFSET(SystemParameterBlock, word188, 60);
WIRE_OFFSET(SystemParameterBlock, traceSwitch13, 64);
WIRE_OFFSET(SystemParameterBlock, traceSwitch9, 68);
WIRE_OFFSET(SystemParameterBlock, traceSwitch17, 72);
WIRE_OFFSET(SystemParameterBlock, traceSwitch19, 76);
WIRE_OFFSET(SystemParameterBlock, traceSwitch11, 80);
WIRE_OFFSET(SystemParameterBlock, traceSwitch1, 84);
WIRE_OFFSET(SystemParameterBlock, traceSwitch0, 88);
WIRE_OFFSET(SystemParameterBlock, traceSwitch4, 92);
WIRE_OFFSET(SystemParameterBlock, traceSwitch2, 96);
WIRE_OFFSET(SystemParameterBlock, traceSwitch29, 100);
WIRE_OFFSET(SystemParameterBlock, traceSwitch10, 104);
WIRE_OFFSET(SystemParameterBlock, traceSwitch8, 108);
WIRE_OFFSET(SystemParameterBlock, traceSwitch7, 112);
WIRE_OFFSET(SystemParameterBlock, word244, 116);
WIRE_OFFSET(SystemParameterBlock, traceSwitch15, 120);
WIRE_OFFSET(SystemParameterBlock, word252, 124);
WIRE_OFFSET(SystemParameterBlock, traceSwitch25, 128);
WIRE_OFFSET(SystemParameterBlock, traceSwitch26, 132);
WIRE_OFFSET(SystemParameterBlock, word264, 136);
WIRE_OFFSET(SystemParameterBlock, word268, 140);
WIRE_OFFSET(SystemParameterBlock, traceSwitch6, 144);
WIRE_OFFSET(SystemParameterBlock, word276, 148);
WIRE_OFFSET(SystemParameterBlock, word280, 152);
WIRE_OFFSET(SystemParameterBlock, word284, 156);
WIRE_OFFSET(SystemParameterBlock, word288, 160);
WIRE_OFFSET(SystemParameterBlock, word292, 164);
WIRE_OFFSET(SystemParameterBlock, timeoutSeconds, 168);
WIRE_OFFSET(SystemParameterBlock, word300, 172);
WIRE_OFFSET(SystemParameterBlock, word304, 176);
WIRE_OFFSET(SystemParameterBlock, word308, 180);
WIRE_OFFSET(SystemParameterBlock, word312, 184);
WIRE_OFFSET(SystemParameterBlock, traceSwitch23, 188);
