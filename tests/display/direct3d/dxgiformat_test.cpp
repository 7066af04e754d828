#include "display/vyxdx/dxgi/dxgiformat.h"
#include "tests/display/displayfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using enum TexelPacking;

constexpr SurfaceAttribute kImage = kInSystemMemory;
constexpr SurfaceAttribute kArray = V_DIRECTX | V_PLANAR;
constexpr SurfaceAttribute kTyped = V_ATTRIBUTE_BIT_57;

class DxgiFormat : public DisplayTest {};

TEST_F(DxgiFormat, PixelsFindTheirTexelsAndTheWayBack) {
    const struct {
        SurfaceAttribute attribute;
        std::int64_t dataType;
        int typeless;
        int typed;
        TexelPacking packing;
        SurfaceAttribute readBack;
    } cases[] = {
        {kInVideoMemory | kBgr32, 8, 27, 28, None, 0x440021104},
        {kImage | V_PACKED | V_BGR30, 16, 23, 24, None, 0x40021304},
        {kImage | V_PLANAR | V_MONO1, 1, 27, 30, Binary, 0x40040104},
        {kImage | V_PLANAR | V_MONO1, 8 | V_SIGNED, 27, 32, Binary, 0x40040104},
        {kImage | V_HOST_MEMORY | kMono8, 8, 27, 28, Mono, 0x240040204},
        {kImage | V_PLANAR | V_MONO16, 16, 9, 11, Mono, 0x40040304},
        {kImage | V_PLANAR | V_MONO32, 32 | V_FLOAT, 1, 2, Mono, 0x40040404},
        {kImage | V_PACKED | V_YUV16, 8, 27, 28, Yuv, 0x40021704},
        {kImage | V_PACKED | V_YUV16_YUYV, 8, 27, 28, Yuv, 0x40021704},
        {kImage | V_PACKED | V_YUV16_UYVY, 8, 27, 28, Yuv, 0x40021704},
        {kArray, 8, 27, 28, Mono, kArray | 0x200},
        {kArray, 16 | V_SIGNED, 9, 11, Mono, kArray | 0x300},
        {kArray, 32, 1, 2, Mono, kArray | 0x400},
    };
    for (const auto& row : cases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << row.attribute << " typed " << typed);
            DxgiFormatChoice choice;
            const SurfaceAttribute asked = row.attribute | (typed ? kTyped : 0);
            EXPECT_EQ(SelectDXGIFormat(DirectXVersion::Direct3D10, row.dataType, asked, choice), Ok);
            EXPECT_EQ(choice.format, typed ? row.typed : row.typeless);
            EXPECT_EQ(choice.packing, row.packing);
            EXPECT_EQ(choice.floatingPoint, typed && row.dataType == (32 | V_FLOAT));

            SurfaceAttribute attribute = -1;
            EXPECT_EQ(GetVyxFormat(choice.format, choice.packing, row.attribute, attribute), Ok);
            EXPECT_EQ(attribute, row.readBack);
        }
    }

    DxgiFormatChoice colors;
    SelectDXGIFormat(DirectXVersion::Direct3D11, 8, kArray | kBgr32 | V_PAGED | V_VIDEO_MEMORY, colors);
    EXPECT_EQ(colors.packing, None);
    SurfaceAttribute attribute = 0;
    EXPECT_EQ(GetVyxFormat(colors.format, None, kArray, attribute), Ok);
    EXPECT_EQ(attribute, kArray | 0x21100);
    EXPECT_EQ(GetVyxFormat(DXGI_FORMAT_R10G10B10A2_UNORM, None, kArray, attribute), UnsupportedAttribute);
    EXPECT_EQ(attribute, kArray);
    EXPECT_EQ(GetVyxFormat(DXGI_FORMAT_R32G32B32A32_FLOAT, None, kInVideoMemory, attribute), UnsupportedAttribute);
    EXPECT_EQ(attribute, 0x440000004);
}

TEST_F(DxgiFormat, SomeRequestsNameNoFormat) {
    const struct {
        SurfaceAttribute attribute;
        std::int64_t dataType;
        DisplayStatus status;
    } cases[] = {
        {V_IMAGE | kBgr32 | V_UNDERLAY, 8, UnsupportedAttribute},
        {kImage | V_PLANAR | V_BGR32 | V_UNDERLAY, 8, UnsupportedAttribute},
        {kImage | V_PLANAR | V_MONO64 | V_UNDERLAY, 8, ConflictingAttributes},
        {kImage | kBgr32 | V_PRIMARY_SURFACE | V_OFFSCREEN_PLAIN, 8, ConflictingAttributes},
        {kImage | kBgr32 | V_OFFSCREEN_PLAIN, 8, UnsupportedAttribute},
        {kInVideoMemory | kBgr32 | V_BOARD_VIDEO_MEMORY, 8, UnsupportedAttribute},
        {kImage | kRgb16, 8, UnsupportedAttribute},
        {kImage | V_PACKED | V_BGR30 | kTyped, 16 | V_SIGNED, UnsupportedAttribute},
        {kArray, 12, Ok},
        {V_DIRECTX, 8, Ok},
    };
    for (const auto& row : cases) {
        DxgiFormatChoice choice;
        EXPECT_EQ(SelectDXGIFormat(DirectXVersion::Direct3D11, row.dataType, row.attribute, choice), row.status)
            << std::hex << row.attribute;
        EXPECT_EQ(choice.format, DXGI_FORMAT_UNKNOWN);
    }
}

TEST_F(DxgiFormat, TheTwoDepthTablesDifferInWhatTheyKnow) {
    // The first and the last format of each run.
    const std::map<int, std::vector<int>> known = {
        {128, {1, 4}},  {96, {5, 8}},           {64, {9, 19}}, {32, {20, 44, 67, 69, 87, 88, 90, 93}},
        {24, {45, 47}}, {16, {48, 59, 85, 86}}, {8, {60, 65}}, {1, {66}},
        {0, {70, 84}}};
    constexpr auto kWarning = L"cannot convert DXGI_FORMAT_UNKNOWN, using 32 bits";
    const TraceRecorder trace;
    for (const auto& [bits, formats] : known) {
        for (const int format : formats) {
            EXPECT_EQ(DxgiFormatBitsPerPixel(static_cast<DXGI_FORMAT>(format)), bits) << format;
            EXPECT_EQ(DxgiFormatBitsPerPixelD3D11(static_cast<DXGI_FORMAT>(format)), bits) << format;
        }
    }
    for (const int format : {89, 94, 99})
        EXPECT_EQ(DxgiFormatBitsPerPixel(static_cast<DXGI_FORMAT>(format)), 0);
    EXPECT_FALSE(trace.Saw(kWarning));

    for (const int format : {0, 89, 94, 99})
        EXPECT_EQ(DxgiFormatBitsPerPixelD3D11(static_cast<DXGI_FORMAT>(format)), 32);
    EXPECT_TRUE(trace.Saw(kWarning));
}

} // namespace
} // namespace test
