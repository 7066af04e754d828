/*
 * Checks how the properties of a digitizer are derived from the registers of a DCF image. Load
 * fills an image, passes it through a DigitizerRequest and hands back the resulting properties, so
 * most cases are a few registers and the values expected from them. Two tests go further: one
 * copies a request, the other changes the pixel format of properties it built itself.
 */
#include "driver/kernel/digitizerrequest.h"
#include "driver/kernel/pixellayout.h"

#include <gtest/gtest.h>

namespace {

// The two decoder bytes lie outside the info registers and are therefore passed separately. The
// defaults serve the cases that do not depend on the decoder.
CHwSpecDigProperties Load(const DcfInfoRegisters& info, std::uint8_t primaryMode = 5, std::uint8_t videoStandard = 0) {
    DcfRegisterImage image{.info = info, .detected = {}};
    image.decoder[DcfRegisterImage::kPrimaryMode] = primaryMode;
    image.decoder[DcfRegisterImage::kVideoStandard] = videoStandard;
    return DigitizerRequest(0, V_DEFAULT, image).properties;
}

TEST(DigitizerProperties, ThePeriodComesFromTheStockFormatOrThePixelClock) {
    EXPECT_EQ(Load({.cam = 1, .format = 10}).grabPeriodMs, 33);
    EXPECT_EQ(Load({.format = 12}).grabPeriodMs, 20);
    EXPECT_EQ(Load({.cam = 1, .format = 9}).grabPeriodMs, 17);
    // 640 * 480 = 307200 pixels at 25 MHz take 12.288 ms. The 4 pixels in the next case would take
    // far less than a millisecond and are raised to 1.
    EXPECT_DOUBLE_EQ(Load({.xSize = 640, .ySize = 480, .pixClk = 25'000'000}).grabPeriodMs, 12.288);
    EXPECT_EQ(Load({.xSize = 2, .ySize = 2, .pixClk = 25'000'000}).grabPeriodMs, 1);
    EXPECT_EQ(Load({.xSize = 2, .ySize = 2}).grabPeriodMs, 4000) << "a clock of 0 counts as 1";
}

TEST(DigitizerProperties, TheGrabPitchIsAWholeNumberOfBlocks) {
    // 720 is 22.5 blocks of 32 and is rounded up to 23, which gives 736. 640 is exactly 20 blocks
    // and stays.
    EXPECT_EQ(Load({.xSize = 720}).grabPitch, 736);
    EXPECT_EQ(Load({.xSize = 640}).grabPitch, 640);
}

TEST(DigitizerProperties, ARequestCopyCarriesOnlyTheCarriedFields) {
    DigitizerRequest source(1, V_DEFAULT, {.info = {.xSize = 1920, .signalType = 4}, .detected = {}});
    source.index = 3;
    source.properties.grabEndHook.function = [](std::int64_t, HostId, void*) -> std::int64_t { return 7; };
    source.properties.IncrementCounter();
    // Replaces the 1920 from the registers by 1280, and sets the progressive flag and a format
    // name, which the copy must not take over.
    source.properties.ApplyDcfInfo({1280, 720, 0, kInputRgb, 1, 60}, L"720p60");

    DigitizerRequest copy;
    copy.CopyFrom(source);
    const CHwSpecDigProperties& p = copy.properties;
    // The hook returns 7 to show that the function itself was carried over.
    EXPECT_EQ(std::tuple(copy.index, p.deviceNumber, p.sizeX, p.frameRate, p.grabEndHook.Call(0)),
              std::tuple(3, 1, 1280, 60, 7));
    // All four are set in the source, so zeros here mean that they were left behind, not that they
    // were empty.
    EXPECT_EQ(std::tuple(p.signalType, p.progressive, p.UseCount(), p.detectedFormatName[0]), std::tuple(0, 0, 0, 0));
    EXPECT_EQ(p.grabStartHook.Call(0), 0) << "an unhooked slot calls nothing";
}

TEST(DigitizerProperties, TheSignalTypeAndTheDecodersModeTellTheInput) {
    struct Case {
        CHwSpecDigProperties properties;
        std::int64_t colorCode, inputMode, changeable, chromaC, settleMs;
    };
    // In the first two cases cam = 4 alone turns composite into Y/C. The third has the registers
    // of the first, but other decoder bytes make it RGB. Signal types 3 and 4 are digital. The
    // settling time is 500 ms where the source format cannot be changed, and 100 ms where it can.
    for (const Case& c : {
             Case{Load({.band = 3, .signalType = 1}, 0, 2), kInputComposite, V_ANALOG, 0, 1, 500},
             Case{Load({.cam = 4, .band = 3, .signalType = 1}, 0, 2), kInputYc, V_ANALOG, 0, 1, 500},
             Case{Load({.band = 3, .signalType = 1}, 2), kInputRgb, V_ANALOG, 1, 0x40000000, 100},
             Case{Load({.band = 1, .signalType = 3}), 0, V_DIGITAL, 1, 0x40000000, 100},
             Case{Load({.xSize = 720, .band = 3, .signalType = 4}, 0, 2), kInputSdi, V_DIGITAL, 0, 1, 500},
             Case{Load({.xSize = 1280, .band = 3, .signalType = 4}), kInputSdi, V_DIGITAL, 0, 2, 500},
         }) {
        const CHwSpecDigProperties& p = c.properties;
        EXPECT_EQ(std::tuple(p.inputColorCode, p.inputMode, p.sourceFormatChangeable, p.chromaC, p.channelSettleMs),
                  std::tuple(c.colorCode, c.inputMode, c.changeable, c.chromaC, c.settleMs));
    }
}

TEST(DigitizerProperties, AYuvFormatPicksTheChromaOrder) {
    // Without swapping, chroma 1 gives order 1 and chroma 2 gives order 2, and swapping exchanges
    // them. The value 0x40000000 is treated like 1.
    for (const auto& [chroma, swapped, order] :
         {std::tuple(1, 0, 1), {1, 1, 2}, {2, 0, 2}, {2, 1, 1}, {0x40000000, 0, 1}}) {
        CHwSpecDigProperties properties;
        properties.chromaC = chroma;
        properties.chromaSwapped = swapped;
        properties.SetGrabPixelFormat(kPixelCodeUyvy);
        EXPECT_EQ(std::pair(properties.chromaA, properties.chromaD),
                  (std::pair<std::int64_t, std::int64_t>(order, order)));
        // The same object is switched over, so the order left by the YUV format has to be cleared.
        properties.SetGrabPixelFormat(kPixelCodeBgr32);
        EXPECT_EQ(properties.chromaA, V_DISABLE);
    }
}

} // namespace
