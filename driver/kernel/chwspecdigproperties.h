#pragma once

#include "driver/kernel/cdigproperties.h"
#include "driver/kernel/dcfregisterimage.h"
#include "driver/kernel/transferblock.h"
#include "driver/kernel/vsurfacesinfo.h"
#include "host/constants_digitizer.h"
#include "host/types.h"

#include <array>
#include <string_view>

/// What an application has hooked to one event of a digitizer.
struct HookSlot {
    std::uint64_t objectWord = 0;
    HostHookFunction function = nullptr;
    void* userData = nullptr;
    std::int64_t hookType = 0;

    /// Calls the function, when there is one.
    std::int64_t Call(HostId eventId) const { return function ? function(hookType, eventId, userData) : 0; }
};
WIRE_SIZE(HookSlot, 32);
WIRE_OFFSET(HookSlot, function, 8);
WIRE_OFFSET(HookSlot, userData, 16);
WIRE_OFFSET(HookSlot, hookType, 24);

/// The colour-space conversion registers: one big-endian 56-bit word for each output component. Bits 0-38 hold three
/// gains of 13 bits in units of 1/4096, bits 40-52 the offset in units of 1/16, and bit 54 says that all were halved.
using ColorSpaceRegisters = std::array<std::array<std::uint8_t, 7>, 3>;

/// All settings of a digitizer of this board. They are read and written under the digitizer's lock 0, except for the
/// use counter, which the hook threads change and which is only ever accessed atomically.
struct CHwSpecDigProperties : CDigProperties {
    static constexpr std::int64_t kLeastAutomaticTimeoutMs = 5000;
    static constexpr std::int64_t kSettleMs = 500;
    static constexpr std::int64_t kRgbSettleMs = 100;

    HookSlot grabStartHook{.hookType = V_GRAB_START};
    HookSlot grabEndHook{.hookType = V_GRAB_END};
    HookSlot frameEndHook{.hookType = V_GRAB_HOOK_13};
    HookSlot frameStartHook{.hookType = V_GRAB_FRAME_START};
    bool control4331Disabled = false;
    bool grabEndSuppressed = false;
    std::array<std::uint8_t, 6> reserved522{};
    HookSlot oddFieldEndHook{.hookType = V_GRAB_FIELD_END_ODD};
    HookSlot evenFieldEndHook{.hookType = V_GRAB_FIELD_END_EVEN};
    HookSlot cameraPresentHook{.hookType = V_CAMERA_PRESENT};
    VSurfacesInfo surfaces;
    std::int64_t word1440 = 0;
    bool continuousGrab = false;
    std::uint8_t reserved929 = 0;
    bool grabPeriodMeasured = false;
    std::array<std::uint8_t, 5> reserved931{};
    std::int64_t word1456 = V_DISABLE;
    bool flag1464 = false;
    std::array<std::uint8_t, 7> reserved945{};
    std::int64_t word1472 = 0;
    std::int64_t word1480 = 0;
    std::int64_t digitizerIndex = 0;
    std::int64_t inputFilter = 0;
    std::int64_t signalType = 0;
    std::int64_t videoFormat = 0; ///< 1 to 12 for the stock formats, else 0.
    std::int64_t bitsPerPixel = 0;
    std::int64_t pixelLayout = 0;
    std::int64_t grabPitch = 0; ///< In pixels.
    std::int64_t grabHeight = 0;
    std::int64_t pixelCode = 0;
    std::int64_t sourceDataFormat = 0;
    std::int64_t defaultSourceDataFormat = 0;
    std::int64_t progressive = 0;
    std::int64_t inputMode = 0;
    std::int64_t adapterIndex = 0; ///< That of the surfaces at the last input detection.
    std::int64_t frameRate = 0;
    ColorSpaceRegisters colorSpaceRegisters{};
    std::array<std::uint8_t, 3> reserved1109{};
    std::array<std::uint32_t, 12> colorCoefficients{};
    bool colorConversionEnabled = false;
    std::array<std::uint8_t, 7> reserved1161{};
    std::int64_t useCounter = 0; ///< Grabs issued and not yet ended.
    std::int64_t sourceFormatChangeable = 0;
    std::int64_t chromaA = 0;
    std::int64_t chromaB = 0;
    std::int64_t chromaC = 0;
    std::int64_t chromaD = 0;
    std::int64_t chromaSwapped = 0; ///< Bit 0 of byte 158 of the register image.
    std::int64_t stampFrames = 0;   ///< V_ENABLE: the time stamp replaces the first 8 bytes of each frame.
    std::int64_t channelSettleMs = 0;
    std::int64_t fieldUpdateMode = 0;
    float lastFilterRatioX = 0;
    float lastFilterRatioY = 0;
    std::int64_t deinterlacingMethod = 0;
    bool deinterlacingAntiAliasing = false;
    bool deinterlacingDithering = false;
    bool interpolatingFilter = false;
    std::array<std::uint8_t, 5> reserved1267{};
    std::int64_t interpolationMode = 0;
    double filterSigma = 0; ///< Control 6689: 1.0 to 4.0, or V_DEFAULT.
    bool filterSigmaApplied = false;
    std::array<std::uint8_t, 7> reserved1289{};
    std::int64_t userFilterKind = 0;
    FilterTable userFilter{};
    std::array<wchar_t, 45> detectedFormatName{};
    std::array<std::uint8_t, 6> reserved1802{};

    /// Sets everything that a DCF file decides, and the defaults of the controls.
    void LoadFromDcf(const DcfRegisterImage& image);

    /// Replaces the description of the input with what the board has detected. A long name is cut.
    void ApplyDcfInfo(const DetectedInputInfo& input, std::wstring_view formatName);

    /// Selects the format in which the board grabs, with the chroma settings that go with it.
    void SetGrabPixelFormat(std::int64_t code);

    bool IsComplete() const { return initFlag == V_DEFAULT; }
    bool IsInterlaced() const { return progressive == 0; }
    bool GrabsTwoFields() const { return IsInterlaced() && fieldCount == 2; }
    bool GrabsOneField() const { return IsInterlaced() && fieldCount == 1; }
    bool IsDeinterlacing() const { return deinterlacingMethod != kDeinterlaceOff; }
    bool IsScaled() const { return scaleX != 1.0 || scaleY != 1.0; }
    bool IsSdi() const { return signalType == kSignalTypeSdi; }
    bool IsStandardDefinitionSdi() const {
        return videoFormat == kVideoFormatSdiNtsc || videoFormat == kVideoFormatSdiPal;
    }

    /// How long a wait for a grab may last, in milliseconds or V_INFINITE.
    std::int64_t EffectiveGrabTimeout() const;

    /// Takes from `source` the fields that every digitizer request carries, and keeps the others.
    void CopyCarriedFields(const CHwSpecDigProperties& source);

    std::int64_t UseCount() const;
    void IncrementCounter();
    /// Never goes below zero.
    void DecrementCounter();
    void ResetCounter();
};
WIRE_SIZE_WITH_FLOATS(CHwSpecDigProperties, 1808);
WIRE_OFFSET(CHwSpecDigProperties, grabStartHook, 392);
WIRE_OFFSET(CHwSpecDigProperties, grabEndHook, 424);
WIRE_OFFSET(CHwSpecDigProperties, frameEndHook, 456);
WIRE_OFFSET(CHwSpecDigProperties, frameStartHook, 488);
WIRE_OFFSET(CHwSpecDigProperties, control4331Disabled, 520);
WIRE_OFFSET(CHwSpecDigProperties, grabEndSuppressed, 521);
WIRE_OFFSET(CHwSpecDigProperties, oddFieldEndHook, 528);
WIRE_OFFSET(CHwSpecDigProperties, evenFieldEndHook, 560);
WIRE_OFFSET(CHwSpecDigProperties, cameraPresentHook, 592);
WIRE_OFFSET(CHwSpecDigProperties, surfaces, 624);
WIRE_OFFSET(CHwSpecDigProperties, word1440, 920);
WIRE_OFFSET(CHwSpecDigProperties, continuousGrab, 928);
WIRE_OFFSET(CHwSpecDigProperties, grabPeriodMeasured, 930);
WIRE_OFFSET(CHwSpecDigProperties, word1456, 936);
WIRE_OFFSET(CHwSpecDigProperties, flag1464, 944);
WIRE_OFFSET(CHwSpecDigProperties, word1472, 952);
WIRE_OFFSET(CHwSpecDigProperties, word1480, 960);
WIRE_OFFSET(CHwSpecDigProperties, digitizerIndex, 968);
WIRE_OFFSET(CHwSpecDigProperties, inputFilter, 976);
WIRE_OFFSET(CHwSpecDigProperties, signalType, 984);
WIRE_OFFSET(CHwSpecDigProperties, videoFormat, 992);
WIRE_OFFSET(CHwSpecDigProperties, bitsPerPixel, 1000);
WIRE_OFFSET(CHwSpecDigProperties, pixelLayout, 1008);
WIRE_OFFSET(CHwSpecDigProperties, grabPitch, 1016);
WIRE_OFFSET(CHwSpecDigProperties, grabHeight, 1024);
WIRE_OFFSET(CHwSpecDigProperties, pixelCode, 1032);
WIRE_OFFSET(CHwSpecDigProperties, sourceDataFormat, 1040);
WIRE_OFFSET(CHwSpecDigProperties, defaultSourceDataFormat, 1048);
WIRE_OFFSET(CHwSpecDigProperties, progressive, 1056);
WIRE_OFFSET(CHwSpecDigProperties, inputMode, 1064);
WIRE_OFFSET(CHwSpecDigProperties, adapterIndex, 1072);
WIRE_OFFSET(CHwSpecDigProperties, frameRate, 1080);
WIRE_OFFSET(CHwSpecDigProperties, colorSpaceRegisters, 1088);
WIRE_OFFSET(CHwSpecDigProperties, colorCoefficients, 1112);
WIRE_OFFSET(CHwSpecDigProperties, colorConversionEnabled, 1160);
WIRE_OFFSET(CHwSpecDigProperties, useCounter, 1168);
WIRE_OFFSET(CHwSpecDigProperties, sourceFormatChangeable, 1176);
WIRE_OFFSET(CHwSpecDigProperties, chromaA, 1184);
WIRE_OFFSET(CHwSpecDigProperties, chromaB, 1192);
WIRE_OFFSET(CHwSpecDigProperties, chromaC, 1200);
WIRE_OFFSET(CHwSpecDigProperties, chromaD, 1208);
WIRE_OFFSET(CHwSpecDigProperties, chromaSwapped, 1216);
WIRE_OFFSET(CHwSpecDigProperties, stampFrames, 1224);
WIRE_OFFSET(CHwSpecDigProperties, channelSettleMs, 1232);
WIRE_OFFSET(CHwSpecDigProperties, fieldUpdateMode, 1240);
WIRE_OFFSET(CHwSpecDigProperties, lastFilterRatioX, 1248);
WIRE_OFFSET(CHwSpecDigProperties, lastFilterRatioY, 1252);
WIRE_OFFSET(CHwSpecDigProperties, deinterlacingMethod, 1256);
WIRE_OFFSET(CHwSpecDigProperties, deinterlacingAntiAliasing, 1264);
WIRE_OFFSET(CHwSpecDigProperties, deinterlacingDithering, 1265);
WIRE_OFFSET(CHwSpecDigProperties, interpolatingFilter, 1266);
WIRE_OFFSET(CHwSpecDigProperties, interpolationMode, 1272);
WIRE_OFFSET(CHwSpecDigProperties, filterSigma, 1280);
WIRE_OFFSET(CHwSpecDigProperties, filterSigmaApplied, 1288);
WIRE_OFFSET(CHwSpecDigProperties, userFilterKind, 1296);
WIRE_OFFSET(CHwSpecDigProperties, userFilter, 1304);
WIRE_OFFSET(CHwSpecDigProperties, detectedFormatName, 1712);
