#pragma once

#include "driver/kernel/wirelayout.h"

#include <array>

/// The kinds of video input, which are also a digitizer's input colour codes.
inline constexpr std::int64_t kInputComposite = 1;
inline constexpr std::int64_t kInputSdi = 0x1000;
inline constexpr std::int64_t kInputYc = 0x1029;
inline constexpr std::int64_t kInputRgb = 0x100000; ///< DVI, digital or analog.

/// Values of INFO_SIGNAL_TYPE.
inline constexpr std::int64_t kSignalTypeAnalog = 1;
inline constexpr std::int64_t kSignalTypeDvi = 3;
inline constexpr std::int64_t kSignalTypeSdi = 4;
inline constexpr std::int64_t kSignalTypeThreeGains = 8; ///< An input with a gain for each colour component.

/// The values of INFO_FORMAT for standard-definition SDI.
inline constexpr std::int64_t kVideoFormatSdiNtsc = 4;
inline constexpr std::int64_t kVideoFormatSdiPal = 8;

/// Values of INFO_GRAB_FORMAT; any other means BGR32.
inline constexpr std::uint32_t kGrabFormatUyvy = 1;
inline constexpr std::uint32_t kGrabFormatYuyv = 2;
inline constexpr std::uint32_t kGrabFormat3 = 3;

/// The signal that the board finds on an input.
struct DetectedInputInfo {
    static constexpr std::uint32_t kNoInput = 0x10000000;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int64_t analog = 0;
    std::int64_t kind = 0;
    std::int64_t progressive = 0;
    std::int64_t frameRate = 0; ///< Whole frames per second.

    bool IsPresent() const { return width != kNoInput && height != kNoInput; }
};
WIRE_SIZE(DetectedInputInfo, 40);
WIRE_OFFSET(DetectedInputInfo, width, 0);
WIRE_OFFSET(DetectedInputInfo, height, 4);
WIRE_OFFSET(DetectedInputInfo, analog, 8);
WIRE_OFFSET(DetectedInputInfo, kind, 16);
WIRE_OFFSET(DetectedInputInfo, progressive, 24);
WIRE_OFFSET(DetectedInputInfo, frameRate, 32);

/// The INFO_ registers of a DCF file, which describe the input.
struct DcfInfoRegisters {
    static constexpr std::uint32_t kCamInterlaced = 0x1;
    static constexpr std::uint32_t kCamYc = 0x4;
    static constexpr std::uint32_t kTypeFieldUpdate = 0xF0;

    std::uint32_t registerRev = 0;
    std::uint32_t xSize = 0;
    std::uint32_t ySize = 0;
    std::uint32_t mode = 0;
    std::uint32_t type = 0;
    std::uint32_t cam = 0;
    std::uint32_t depth = 0;
    std::uint32_t band = 0;
    std::uint32_t input = 0;
    std::uint32_t pixClk = 0;
    std::uint32_t signalType = 0;
    std::uint32_t format = 0;
    std::uint32_t grabFormat = 0;
    std::uint32_t channel = 0;
    std::uint32_t autoDetect = 0;
};
WIRE_SIZE(DcfInfoRegisters, 60);
WIRE_OFFSET(DcfInfoRegisters, registerRev, 0);
WIRE_OFFSET(DcfInfoRegisters, xSize, 4);
WIRE_OFFSET(DcfInfoRegisters, ySize, 8);
WIRE_OFFSET(DcfInfoRegisters, mode, 12);
WIRE_OFFSET(DcfInfoRegisters, type, 16);
WIRE_OFFSET(DcfInfoRegisters, cam, 20);
WIRE_OFFSET(DcfInfoRegisters, depth, 24);
WIRE_OFFSET(DcfInfoRegisters, band, 28);
WIRE_OFFSET(DcfInfoRegisters, input, 32);
WIRE_OFFSET(DcfInfoRegisters, pixClk, 36);
WIRE_OFFSET(DcfInfoRegisters, signalType, 40);
WIRE_OFFSET(DcfInfoRegisters, format, 44);
WIRE_OFFSET(DcfInfoRegisters, grabFormat, 48);
WIRE_OFFSET(DcfInfoRegisters, channel, 52);
WIRE_OFFSET(DcfInfoRegisters, autoDetect, 56);

/// The registers of a DCF file as the kernel driver takes them. The loader addresses them by byte offset.
struct DcfRegisterImage {
    static constexpr std::size_t kValueBytes = 688;
    static constexpr std::size_t kDecoderOffset = 82;
    /// Places in `decoder` of the ADV7441 registers that the module itself reads.
    static constexpr std::size_t kPrimaryMode = 86 - kDecoderOffset;
    static constexpr std::size_t kVideoStandard = 87 - kDecoderOffset;
    static constexpr std::size_t kDecoderByte157 = 157 - kDecoderOffset;
    static constexpr std::size_t kDecoderByte158 = 158 - kDecoderOffset;

    DcfInfoRegisters info;
    std::array<std::uint8_t, 22> grabLogic{}; ///< The DIG_, GRAB_ and PSG_ registers.
    std::array<std::uint8_t, 562> decoder{};  ///< The ADV7441_ registers.
    std::uint32_t reserved644 = 0;
    DetectedInputInfo detected; ///< Zero when sent; the kernel driver's answer to the digitizer allocation.
    std::array<std::uint8_t, kValueBytes> present{}; ///< 1 at the offset of each register that the file gave.
};
WIRE_SIZE(DcfRegisterImage, 1376);
WIRE_OFFSET(DcfRegisterImage, info, 0);
WIRE_OFFSET(DcfRegisterImage, grabLogic, 60);
WIRE_OFFSET(DcfRegisterImage, decoder, 82);
WIRE_OFFSET(DcfRegisterImage, detected, 648);
WIRE_OFFSET(DcfRegisterImage, present, 688);
