/*
 * Checks the static format rules of the Direct3D 9 surfaces with tables and without a device.
 * SelectD3DFormat turns a data type and requested attributes into a Direct3D format, and GetFormat
 * goes the other way, from a surface description to the attributes it amounts to. Both share the
 * two packing flags, which tell apart surfaces that have the same Direct3D format but different
 * contents.
 */
#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "tests/display/displayfixture.h"

namespace test {
namespace {

using enum DisplayStatus;

TEST(D3D9Format, ChoosesAFormatForEachAttribute) {
    // Images name their pixel layout in the attribute, whereas arrays may leave it out and let the
    // data type decide.
    constexpr SurfaceAttribute kImage = V_DIRECTX | V_IMAGE;
    constexpr SurfaceAttribute kArray = V_DIRECTX | V_PLANAR;
    const struct {
        std::int64_t dataType;
        SurfaceAttribute attribute;
        // Allows the formats that hold the data directly. Mono 8 then takes L8, and otherwise goes
        // into A8R8G8B8 with packedMono set.
        bool native;
        DisplayStatus status;
        D3DFORMAT format;
        // Several mono pixels share one texel: a 32-bit A8R8G8B8 texel has room for four of 8
        // bits, and a 64-bit A16B16G16R16 texel for four of 16 bits.
        bool packedMono;
        // The same idea for 16-bit YUV, where one 32-bit texel has room for two pixels.
        bool packedYuv;
    } cases[] = {
        {8, kImage | kBgr32, false, Ok, D3DFMT_A8R8G8B8, false, false},
        {8, kImage | V_PACKED | V_BGR24, false, Ok, D3DFMT_R8G8B8, false, false},
        {8, kImage | kRgb15, false, Ok, D3DFMT_A1R5G5B5, false, false},
        {8, kImage | kMono8, false, Ok, D3DFMT_A8R8G8B8, true, false},
        {8, kImage | kMono8, true, Ok, D3DFMT_L8, false, false},
        {16, kImage | V_PLANAR | V_MONO16, false, Ok, D3DFMT_A16B16G16R16, true, false},
        {8, kImage | V_PACKED_V_YUV16_UYVY, true, Ok, D3DFMT_UYVY, false, false},
        {8, kImage | V_PACKED_V_YUV16_UYVY, false, Ok, D3DFMT_A8R8G8B8, false, true},
        {32 | V_FLOAT, kImage | V_PLANAR | V_MONO32, false, Ok, D3DFMT_A32B32G32R32F, true, false},
        {8, kImage | V_PLANAR | V_MONO32, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, kImage | V_PLANAR | V_BGR32, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, kImage | V_PLANAR | V_MONO64, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, kImage | V_PACKED | V_RGB24, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, V_IMAGE | kBgr32, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, kImage | kBgr32 | V_UNDERLAY, false, ConflictingAttributes, D3DFMT_UNKNOWN, false, false},
        {8, kImage | kBgr32 | V_ATTRIBUTE_BIT_57, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false, false},
        {8, kImage | V_VIDEO_MEMORY | V_ATTRIBUTE_BIT_36 | kBgr32, false, UnsupportedAttribute, D3DFMT_UNKNOWN, false,
         false},
        {8, kArray, false, Ok, D3DFMT_A8R8G8B8, true, false},
        {8, kArray | V_PACKED | V_BGR32 | V_HOST_MEMORY, false, Ok, D3DFMT_A8R8G8B8, false, false},
        {16, kArray, false, Ok, D3DFMT_A16B16G16R16, true, false},
        {32, kArray, false, Ok, D3DFMT_A2R10G10B10, false, false},
        {32 | V_FLOAT, kArray, false, Ok, D3DFMT_A32B32G32R32F, true, false},
        {12, kArray, false, Ok, D3DFMT_UNKNOWN, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.attribute << " " << row.dataType << " " << row.native);
        // Made anew for each row, so a refused request must leave the format unknown and both
        // flags false.
        D3D9FormatChoice choice;
        // Ok alone does not promise a format: the 12-bit array in the last row succeeds with
        // D3DFMT_UNKNOWN, so a caller has to look at the format as well.
        EXPECT_EQ(VD3D9Surface::SelectD3DFormat(row.dataType, row.attribute, row.native, choice), row.status);
        EXPECT_EQ(choice.format, row.format);
        EXPECT_EQ(choice.packedMono, row.packedMono);
        EXPECT_EQ(choice.packedYuv, row.packedYuv);
    }
}

TEST(D3D9Format, DescribesWhatASurfaceBecame) {
    constexpr SurfaceAttribute kArray = V_DIRECTX | V_PLANAR;
    const struct {
        D3DFORMAT format;
        D3DPOOL pool;
        // Decides between readings of one format: an A8R8G8B8 array becomes V_MONO8 with this flag
        // and kBgr32 without it.
        bool packedMono;
        bool packedYuv;
        // The result depends on the request too. An array keeps its attributes and gains a layout
        // where one is known; A2R10G10B10 adds none, and V_DIRECTX alone yields 0.
        SurfaceAttribute asked;
        DisplayStatus status;
        SurfaceAttribute attribute;
    } cases[] = {
        {D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, true, false, kInVideoMemory, Ok, 0x440040204},
        {D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, false, true, kInVideoMemory, Ok, 0x440021704},
        {D3DFMT_YUY2, D3DPOOL_SYSTEMMEM, false, false, kInSystemMemory, Ok, 0x242021C04},
        {D3DFMT_R5G6B5, D3DPOOL_MANAGED, false, false, kInSystemMemory, Ok, 0x40020704},
        {D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT, false, false, kInVideoMemory, UnsupportedAttribute, 0x440000004},
        {D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, true, false, kInVideoMemory, Ok, 0x440040404},
        {D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, true, false, kArray, Ok, kArray | V_MONO8},
        {D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, false, false, kArray, Ok, kArray | kBgr32},
        {D3DFMT_A2R10G10B10, D3DPOOL_DEFAULT, false, false, kArray, Ok, kArray},
        {D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, false, false, V_DIRECTX, Ok, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.format << " " << std::hex << row.asked);
        // Only the format and the pool are filled in; the size and the other fields stay zero.
        D3DSURFACE_DESC description{};
        description.Format = row.format;
        description.Pool = row.pool;
        // Starts at a value no row expects, so the 0 in the last row has to be written by
        // GetFormat.
        SurfaceAttribute attribute = -1;
        EXPECT_EQ(VD3D9Surface::GetFormat(description, row.packedMono, row.packedYuv, row.asked, attribute),
                  row.status);
        // Checked for the refused row as well: an unsupported format still reports the part of the
        // attributes that is known.
        EXPECT_EQ(attribute, row.attribute);
    }
}

TEST(D3D9Format, KnowsTheDepthOfEachFormat) {
    // The depth is that of the stored texel, so X8R8G8B8 counts its unused byte and gives 32. A
    // result of 0 is not limited to D3DFMT_UNKNOWN: A32B32G32R32F, with four 32-bit components,
    // gives it too.
    const std::pair<D3DFORMAT, std::int64_t> cases[] = {
        {D3DFMT_L8, 8},        {D3DFMT_YUY2, 16}, {D3DFMT_R5G6B5, 16},       {D3DFMT_R8G8B8, 24},
        {D3DFMT_X8R8G8B8, 32}, {D3DFMT_R32F, 32}, {D3DFMT_A16B16G16R16, 64}, {D3DFMT_A32B32G32R32F, 0},
        {D3DFMT_UNKNOWN, 0},
    };
    for (const auto& [format, bits] : cases)
        EXPECT_EQ(D3DFormatBitsPerPixel(format), bits) << format;
}

} // namespace
} // namespace test
