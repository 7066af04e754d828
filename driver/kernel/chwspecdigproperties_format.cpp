// The part of the property block that follows from the input's format.

#include "driver/kernel/chwspecdigproperties.h"
#include "driver/kernel/pixellayout.h"
#include "foundation/waittime.h"
#include "host/constants_buffer.h"

#include <algorithm>

namespace {

constexpr std::int64_t kColorBands = 3;
// An SDI width of 800 still counts as standard definition, 801 as high definition.
constexpr std::int64_t kWidestStandardDefinition = 800;
constexpr std::int64_t kChromaUnspecified = 0x40000000;

// The video decoder's modes. Primary modes above the last analog one select its digital receiver.
constexpr std::uint8_t kPrimaryModeMask = 0x0F;
constexpr std::uint8_t kVideoStandardMask = 0x1F;
constexpr std::uint8_t kPrimaryModeStandardDefinition = 0;
constexpr std::uint8_t kLastAnalogPrimaryMode = 2;
constexpr std::uint8_t kVideoStandardComposite = 2;

bool IsInterlacedDcf(const DcfInfoRegisters& info) {
    return (info.cam & DcfInfoRegisters::kCamInterlaced) != 0;
}

// Gives the time of one frame in milliseconds: a rounded constant for formats 1 to 12, and an
// estimate from the size and pixel clock for any other.
double GrabPeriodMs(const DcfInfoRegisters& info) {
    constexpr double kFrame30Hz = 33, kFrame60Hz = 17, kFrame25Hz = 40, kFrame50Hz = 20;
    switch (info.format) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
        // An interlaced frame takes two fields, hence 33 ms where a progressive one takes 17.
        return IsInterlacedDcf(info) ? kFrame30Hz : kFrame60Hz;
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
        return IsInterlacedDcf(info) ? kFrame25Hz : kFrame50Hz;
    // Formats 9 and 11 have one period, whatever the interlace bit says.
    case 9:
        return kFrame60Hz;
    case 11:
        return kFrame50Hz;
    default:
        const double pixels = static_cast<double>(info.xSize) * info.ySize;
        // Counts just xSize by ySize pixels, without blanking: 640 by 480 at a clock of 25000000
        // gives 12.288 ms. The inner max prevents a division by a zero clock, and the outer one
        // sets a floor of 1 ms.
        return std::max(1.0, pixels * kMillisecondsPerSecond / std::max(info.pixClk, 1u));
    }
}

std::int64_t InputColorCode(const DcfRegisterImage& image, std::int64_t current) {
    // Input without exactly three bands gets code 0, whatever its signal type.
    if (image.info.band != kColorBands)
        return 0;
    switch (image.info.signalType) {
    case kSignalTypeDvi:
    case kSignalTypeThreeGains:
        return kInputRgb;
    case kSignalTypeSdi:
        return kInputSdi;
    case kSignalTypeAnalog:
        // On analog input only this pair of decoder modes means composite or Y/C, which kCamYc
        // tells apart; any other pair is RGB.
        if (image.decoder[DcfRegisterImage::kPrimaryMode] != kPrimaryModeStandardDefinition ||
            image.decoder[DcfRegisterImage::kVideoStandard] != kVideoStandardComposite)
            return kInputRgb;
        return (image.info.cam & DcfInfoRegisters::kCamYc) != 0 ? kInputYc : kInputComposite;
    default:
        // An unlisted signal type keeps the code from before the load.
        return current;
    }
}

void LoadGeometry(CHwSpecDigProperties& properties, const DcfRegisterImage& image) {
    const DcfInfoRegisters& info = image.info;
    properties.sizeX = properties.sourceSizeX = info.xSize;
    properties.sizeY = properties.sourceSizeY = properties.grabHeight = info.ySize;
    properties.sourceOffsetX = properties.sourceOffsetY = 0;
    // Only the pitch is rounded up; sizeX keeps the exact width.
    properties.grabPitch = RoundUp(info.xSize, kGrabPitchMultiple);
    properties.sizeBit = info.depth;
    properties.sizeBand = info.band;
    properties.sizeBandLut = 0;
    properties.signalType = info.signalType;
    properties.videoFormat = info.format;
    properties.fieldUpdateMode = info.type & DcfInfoRegisters::kTypeFieldUpdate;
    properties.progressive = IsInterlacedDcf(info) ? V_INTERLACE : V_PROGRESSIVE;
    properties.fieldCount = IsInterlacedDcf(info) ? 2 : 1;
    properties.grabPeriodMs = GrabPeriodMs(info);
    properties.inputColorCode = InputColorCode(image, properties.inputColorCode);

    const bool analogMode = image.decoder[DcfRegisterImage::kPrimaryMode] <= kLastAnalogPrimaryMode;
    // IsSdi() reads the signalType stored above. SDI counts as digital even when the decoder byte
    // is 2 or less.
    properties.inputMode = analogMode && !properties.IsSdi() ? V_ANALOG : V_DIGITAL;

    properties.pixelLayout = info.grabFormat == kGrabFormatUyvy   ? kLayoutUyvy
                             : info.grabFormat == kGrabFormatYuyv ? kLayoutYuyv
                                                                  : kLayoutBgr32;
    properties.bitsPerPixel = properties.pixelLayout == kLayoutBgr32 ? 32 : 16;
    // With 0 here, the next non-zero code given to SetGrabPixelFormat() counts as a change and
    // sets chromaA and chromaD anew.
    properties.pixelCode = 0;
    properties.defaultSourceDataFormat = 0;
}

void LoadGrabDefaults(CHwSpecDigProperties& properties) {
    properties.grabMode = V_SYNCHRONOUS;
    properties.grabDirectionX = properties.grabDirectionY = V_FORWARD;
    properties.grabStartMode = V_FIELD_START_ODD;
    properties.grabTimeoutMs = V_DEFAULT;
    properties.automaticTimeoutMs = CHwSpecDigProperties::kLeastAutomaticTimeoutMs;
    properties.channelSettleMs = CHwSpecDigProperties::kSettleMs;
    properties.lastGrabInTrueBuffer = properties.control4375 = properties.control2034 = properties.control2071 =
        V_ENABLE;
    properties.continuousEndTrigger = V_DEFAULT;
    properties.stampFrames = V_DISABLE;
    properties.inquire4017 = 1;
    properties.inquire1102 = properties.control4376 = 0;
    properties.frameRate = properties.adapterIndex = 0;
    properties.continuousGrab = properties.grabPeriodMeasured = false;
    properties.flag1464 = true;
    properties.word1472 = 128;
    properties.word1440 = properties.word1480 = 0;
    properties.detectedFormatName = {};
    properties.surfaces.Reset();
    // Forgets grabs still pending. If one ends later with the count at zero, DecrementCounter()
    // leaves it there.
    properties.ResetCounter();
}

void LoadScalerDefaults(CHwSpecDigProperties& properties) {
    properties.scaleX = properties.scaleY = 1.0;
    properties.inputFilter = V_BYPASS;
    properties.interpolationMode = V_AUTOMATIC;
    properties.interpolatingFilter = true;
    properties.lastFilterRatioX = properties.lastFilterRatioY = -1.0f;
    properties.filterSigma = V_DEFAULT;
    properties.filterSigmaApplied = true;
    properties.userFilterKind = 0;
    properties.deinterlacingMethod = kDeinterlaceOff;
    properties.deinterlacingAntiAliasing = properties.deinterlacingDithering = true;
    properties.colorCoefficients = {};
    properties.colorConversionEnabled = false;
}

void LoadChroma(CHwSpecDigProperties& properties, const DcfRegisterImage& image) {
    const bool composite =
        !properties.IsSdi() &&
        (image.decoder[DcfRegisterImage::kPrimaryMode] & kPrimaryModeMask) == kPrimaryModeStandardDefinition &&
        (image.decoder[DcfRegisterImage::kVideoStandard] & kVideoStandardMask) == kVideoStandardComposite;
    properties.chromaA = V_DISABLE;
    properties.chromaB = composite ? V_ENABLE : V_DISABLE;
    properties.chromaSwapped = image.decoder[DcfRegisterImage::kDecoderByte158] & 1;
    properties.sourceFormatChangeable = !composite && !properties.IsSdi();

    if (!properties.sourceFormatChangeable) {
        const bool highDefinition = properties.IsSdi() && properties.sizeX > kWidestStandardDefinition;
        // SDI 1920 wide gives 2, while SDI 720 wide and composite input give 1.
        properties.chromaA = properties.chromaC = properties.chromaD = highDefinition ? 2 : 1;
        return;
    }
    const int selector = image.decoder[DcfRegisterImage::kDecoderByte157] & 7;
    // Of the low three bits, 2 gives 1, 3 gives 2 and the rest are unspecified. chromaD keeps its
    // former value on this path until SetGrabPixelFormat() sets it.
    properties.chromaC = selector == 2 ? 1 : selector == 3 ? 2 : kChromaUnspecified;
    properties.channelSettleMs = CHwSpecDigProperties::kRgbSettleMs;
}

} // namespace

void CHwSpecDigProperties::LoadFromDcf(const DcfRegisterImage& image) {
    // Geometry goes first because LoadChroma() reads its signalType and sizeX. LoadChroma() also
    // has to follow the grab defaults, since it may replace their settle time of 500 ms with 100.
    LoadGeometry(*this, image);
    LoadGrabDefaults(*this);
    LoadScalerDefaults(*this);
    LoadChroma(*this, image);
}

void CHwSpecDigProperties::ApplyDcfInfo(const DetectedInputInfo& input, std::wstring_view formatName) {
    // copy() writes no terminator, so clearing first supplies one for names of up to 44
    // characters. A longer name fills all 45 places, and readers must stop at the array's size.
    detectedFormatName = {};
    formatName.copy(detectedFormatName.data(), detectedFormatName.size());
    // The size is stored unchecked, kNoInput included, so IsPresent() should hold before the call.
    // The source size, grabPitch and grabHeight keep their earlier values.
    sizeX = input.width;
    sizeY = input.height;
    sizeBand = kColorBands;
    inputMode = input.analog;
    inputColorCode = input.kind;
    progressive = input.progressive;
    frameRate = input.frameRate;
    // A rate of 25 gives 40 ms; a rate of 0 gives 0.0 instead of a division by zero.
    grabPeriodMs = frameRate != 0 ? kMillisecondsPerSecond / static_cast<double>(frameRate) : 0.0;
}

void CHwSpecDigProperties::SetGrabPixelFormat(std::int64_t code) {
    const bool yuv = code == kPixelCodeUyvy || code == kPixelCodeYuyv;
    // Both branches need a changed code, so selecting the current format again leaves the chroma
    // fields as they are.
    if (code != pixelCode && !yuv) {
        chromaD = kChromaUnspecified;
        chromaA = V_DISABLE;
    } else if (code != pixelCode && (chromaC == 1 || chromaC == 2 || chromaC == kChromaUnspecified)) {
        // Gives 1 when chromaC is 2 with chromaSwapped 1, or when chromaC is not 2 with
        // chromaSwapped 0; the mixed cases give 2. So chromaC 1 gives 1 unswapped and 2 swapped.
        chromaD = chromaA = (chromaC == 2) == (chromaSwapped == 1) ? 1 : 2;
    }
    // Has to follow the comparisons above, which need the previous code.
    pixelCode = code;
    bitsPerPixel = yuv ? 16 : 32;
    // Any code other than the two YUV ones, 0 included, is treated as BGR32 with 32 bits per
    // pixel.
    pixelLayout = !yuv ? kLayoutBgr32 : code == kPixelCodeUyvy ? kLayoutUyvy : kLayoutYuyv;
    sourceDataFormat = !yuv ? V_PACKED_V_BGR32 : code == kPixelCodeUyvy ? V_PACKED_V_YUV16_UYVY : V_PACKED_V_YUV16_YUYV;
}
