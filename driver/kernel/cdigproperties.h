/*
 * Holds the settings of a digitizer that are common to boards, as a fixed block of 392 bytes.
 * CHwSpecDigProperties derives from it and puts its own first field at byte 392, so the two form
 * one continuous block. LoadFromDcf() replaces many of the initial values below, and the fields it
 * leaves alone keep theirs. The WIRE_ lines after the struct state the layout, so adding, moving
 * or resizing a field means changing them and those of the derived block.
 */
#pragma once

#include "driver/kernel/wirelayout.h"
#include "host/constants_common.h"

#include <array>

/// The settings of a digitizer that do not depend on the board. A field whose purpose only the host or the kernel
/// driver knows is named after its control or inquire type.
struct CDigProperties {
    std::uint64_t objectWord = 0;
    std::int64_t deviceNumber = 0;
    std::int64_t initFlag = 0; ///< V_DEFAULT for a complete digitizer; any other value for a minimal one.
    std::int64_t sizeX = 0;
    std::int64_t sizeY = 0;
    std::int64_t sizeBit = 0;
    std::int64_t sizeBand = 0;
    std::int64_t sizeBandLut = 0;
    // Without these eight bytes scaleX would move from 72 to 64, and the fields after it would
    // move too.
    std::uint8_t reserved64 = 0;
    std::array<std::uint8_t, 7> reserved65{};
    double scaleX = 0; ///< -1.0 fits the buffer.
    double scaleY = 0;
    std::int64_t grabMode = 0;
    std::int64_t inquire4017 = 0;
    // LoadFromDcf() sets 2 for interlaced input and 1 for progressive. GrabsOneField() needs
    // interlaced input with 1, a state that has to be set after loading.
    std::int64_t fieldCount = 0;
    std::int64_t inputColorCode = 0;
    std::int64_t control4325Inverted = V_DISABLE;
    std::int64_t sourceSizeX = 0;
    std::int64_t sourceOffsetX = 0;
    std::int64_t sourceSizeY = 0;
    std::int64_t sourceOffsetY = 0;
    std::int64_t grabDirectionX = 0;
    std::int64_t grabDirectionY = 0;
    // Comes from the DCF format or, after detection, from the frame rate. It is 0.0 when the
    // detected rate is 0, so test it before dividing by it.
    double grabPeriodMs = 0;
    std::int64_t grabTimeoutMs = V_DEFAULT; ///< V_DEFAULT is automatic, -1 infinite.
    // Applies only while grabTimeoutMs is V_DEFAULT and triggerState is not V_ENABLE. Loading a
    // DCF file sets it to 5000.
    std::int64_t automaticTimeoutMs = 0;
    std::int64_t grabStartMode = 0;
    std::int64_t corruptedFrameError = V_DISABLE;
    std::int64_t property20 = 0;
    // LoadFromDcf() does not reset this, so a trigger enabled earlier stays enabled and keeps the
    // automatic timeout infinite.
    std::int64_t triggerState = V_DISABLE;
    std::int64_t inquire1102 = V_DEFAULT;
    std::int64_t lastGrabInTrueBuffer = V_ENABLE;
    std::int64_t continuousEndTrigger = V_DEFAULT;
    std::int64_t control4375 = V_DISABLE;
    std::int64_t control2034 = V_ENABLE;
    std::int64_t control2071 = V_ENABLE;
    std::int64_t control4376 = 0;
    std::int64_t reserved288 = V_DISABLE;
    std::int64_t control4775 = 0x4000000;
    std::int64_t inquire17 = 1;
    std::array<std::int64_t, 4> reserved312{};
    std::array<double, 2> reserved344{1.0, 1.0};
    std::int64_t property15 = 0;
    std::int64_t property16 = 0;
    std::int64_t property17 = 1;
    std::int64_t property18 = 0;
};
WIRE_SIZE_WITH_FLOATS(CDigProperties, 392);
WIRE_OFFSET(CDigProperties, deviceNumber, 8);
WIRE_OFFSET(CDigProperties, initFlag, 16);
WIRE_OFFSET(CDigProperties, sizeX, 24);
WIRE_OFFSET(CDigProperties, sizeY, 32);
WIRE_OFFSET(CDigProperties, sizeBit, 40);
WIRE_OFFSET(CDigProperties, sizeBand, 48);
WIRE_OFFSET(CDigProperties, sizeBandLut, 56);
WIRE_OFFSET(CDigProperties, scaleX, 72);
WIRE_OFFSET(CDigProperties, scaleY, 80);
WIRE_OFFSET(CDigProperties, grabMode, 88);
WIRE_OFFSET(CDigProperties, inquire4017, 96);
WIRE_OFFSET(CDigProperties, fieldCount, 104);
WIRE_OFFSET(CDigProperties, inputColorCode, 112);
WIRE_OFFSET(CDigProperties, control4325Inverted, 120);
WIRE_OFFSET(CDigProperties, sourceSizeX, 128);
WIRE_OFFSET(CDigProperties, sourceOffsetX, 136);
WIRE_OFFSET(CDigProperties, sourceSizeY, 144);
WIRE_OFFSET(CDigProperties, sourceOffsetY, 152);
WIRE_OFFSET(CDigProperties, grabDirectionX, 160);
WIRE_OFFSET(CDigProperties, grabDirectionY, 168);
WIRE_OFFSET(CDigProperties, grabPeriodMs, 176);
WIRE_OFFSET(CDigProperties, grabTimeoutMs, 184);
WIRE_OFFSET(CDigProperties, automaticTimeoutMs, 192);
WIRE_OFFSET(CDigProperties, grabStartMode, 200);
WIRE_OFFSET(CDigProperties, corruptedFrameError, 208);
WIRE_OFFSET(CDigProperties, property20, 216);
WIRE_OFFSET(CDigProperties, triggerState, 224);
WIRE_OFFSET(CDigProperties, inquire1102, 232);
WIRE_OFFSET(CDigProperties, lastGrabInTrueBuffer, 240);
WIRE_OFFSET(CDigProperties, continuousEndTrigger, 248);
WIRE_OFFSET(CDigProperties, control4375, 256);
WIRE_OFFSET(CDigProperties, control2034, 264);
WIRE_OFFSET(CDigProperties, control2071, 272);
WIRE_OFFSET(CDigProperties, control4376, 280);
WIRE_OFFSET(CDigProperties, control4775, 296);
WIRE_OFFSET(CDigProperties, inquire17, 304);
// inquire17 ends at 312; the 32 bytes of reserved312 and the 16 of reserved344 then lead to 360.
WIRE_OFFSET(CDigProperties, property15, 360);
WIRE_OFFSET(CDigProperties, property16, 368);
WIRE_OFFSET(CDigProperties, property17, 376);
WIRE_OFFSET(CDigProperties, property18, 384);
