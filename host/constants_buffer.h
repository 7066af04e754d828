/*
 * Gives the numbers that describe an image buffer to the host: the data type, the 64-bit attribute
 * word, the init flags, the control and inquire types, and the values that go with transfers,
 * modifications and hooks. Nothing here runs, and the constants share one plain integer type, so
 * the compiler can't tell the groups apart. The same bit can mean different things in two groups:
 * 0x4000 is V_COMPRESS in the attributes and V_BOARD_ALLOCATED in the init flags. Some constants
 * are single bits and others are numbers inside a masked field, and the two kinds need different
 * tests.
 */
#pragma once

#include <cstdint>

// A data type is a bit depth plus one of these.
inline constexpr std::int64_t V_UNSIGNED = 0;
inline constexpr std::int64_t V_SIGNED = 0x8000000;
// Contains the V_SIGNED bit, since 0x48000000 is 0x40000000 plus 0x8000000. A test of that bit
// alone is also true for a float type, so rule out float first.
inline constexpr std::int64_t V_FLOAT = 0x48000000;
// A 32-bit float type is 0x48000020; masked with 0xFF it gives 32.
inline constexpr std::int64_t V_BIT_DEPTH_MASK = 0xFF;

// Attributes. The kind of buffer (V_IMAGE, V_ARRAY) is an object type.
inline constexpr std::int64_t V_ATTRIBUTE_2 = 0x2;
inline constexpr std::int64_t V_GRAB = 0x8;
inline constexpr std::int64_t V_COMPRESS = 0x4000;
inline constexpr std::int64_t V_PACKED = 0x20000;
inline constexpr std::int64_t V_PLANAR = 0x40000;
inline constexpr std::int64_t V_PACKING_MASK = 0x60000;
inline constexpr std::int64_t V_ON_BOARD = 0x80000;
inline constexpr std::int64_t V_NON_PAGED = 0x200000;
// The same bit as V_COMPRESSION_800000. With V_COMPRESS set it belongs to the compression kind, so
// check V_COMPRESS before reading it as an underlay.
inline constexpr std::int64_t V_UNDERLAY = 0x800000; ///< Shown by the display hardware under the desktop.
inline constexpr std::int64_t V_PAGED = 0x2000000;
inline constexpr std::int64_t V_GRAB_CAPABLE = 0x4000000;
inline constexpr std::int64_t V_DIRECTX = 0x40000000;
// From here on the attributes lie above bit 31. A 32-bit variable anywhere on the way would
// silently drop the memory kind and the back buffer count.
inline constexpr std::int64_t V_HOST_MEMORY = 0x200000000;
inline constexpr std::int64_t V_VIDEO_MEMORY = 0x400000000;
inline constexpr std::int64_t V_NON_LOCAL_VIDEO_MEMORY = 0x800000000;
inline constexpr std::int64_t V_ATTRIBUTE_BIT_36 = 0x1000000000;
inline constexpr std::int64_t V_MAPPED = 0x2000000000;
inline constexpr std::int64_t V_PRIMARY_SURFACE = 0x4000000000;
// Three back buffers are 0x30000000000. The field holds at most 7; an eighth would carry into
// 0x80000000000, which is V_LIVE_VIDEO.
inline constexpr std::int64_t V_ONE_BACK_BUFFER = 0x10000000000; ///< Times the number of back buffers.
inline constexpr std::int64_t V_BACK_BUFFER_MASK = 0x70000000000;
inline constexpr std::int64_t V_LIVE_VIDEO = 0x80000000000;
inline constexpr std::int64_t V_CODEC_SURFACE = 0x2000000000000;
inline constexpr std::int64_t V_BOARD_VIDEO_MEMORY = 0x100000000000000;
inline constexpr std::int64_t V_ATTRIBUTE_BIT_57 = 0x200000000000000;
inline constexpr std::int64_t V_OFFSCREEN_PLAIN = 0x400000000000000;
inline constexpr std::int64_t V_NO_NATIVE_FORMAT = 0x1000000000000000;
// Covers two separate bits, so compare the masked value with 0 and not with the mask: a buffer
// with V_ON_BOARD alone gives 0x80000.
inline constexpr std::int64_t V_BOARD_MEMORY_MASK = V_ON_BOARD | V_BOARD_VIDEO_MEMORY;

// With V_COMPRESS, the kind of compression.
inline constexpr std::int64_t V_COMPRESSION_MASK = 0x8C08000;
// The kinds are values of one field and not independent flags. V_COMPRESSION_C00000 holds the bits
// of both V_COMPRESSION_400000 and V_COMPRESSION_800000, so mask with V_COMPRESSION_MASK and
// compare for equality.
inline constexpr std::int64_t V_COMPRESSION_8000 = 0x8000;
inline constexpr std::int64_t V_COMPRESSION_400000 = 0x400000;
inline constexpr std::int64_t V_COMPRESSION_800000 = 0x800000;
inline constexpr std::int64_t V_COMPRESSION_C00000 = 0xC00000;
inline constexpr std::int64_t V_COMPRESSION_8000000 = 0x8000000;
inline constexpr std::int64_t V_COMPRESSION_8400000 = 0x8400000;
inline constexpr std::int64_t V_COMPRESSION_8800000 = 0x8800000;
inline constexpr std::int64_t V_COMPRESSION_8C00000 = 0x8C00000;

// The colour format field of the attributes.
inline constexpr std::int64_t V_COLOR_FORMAT_MASK = 0x3F00;
// The formats are numbers in bits 8 to 13. V_MONO16, 0x300, has the bits of both V_MONO1 and
// V_MONO8, so a bit test would confuse them; mask first, then compare the whole field.
inline constexpr std::int64_t V_MONO1 = 0x100;
inline constexpr std::int64_t V_MONO8 = 0x200;
inline constexpr std::int64_t V_MONO16 = 0x300;
inline constexpr std::int64_t V_MONO32 = 0x400;
inline constexpr std::int64_t V_RGB15 = 0x600;
inline constexpr std::int64_t V_RGB16 = 0x700;
inline constexpr std::int64_t V_RGB24 = 0x800;
inline constexpr std::int64_t V_RGB32 = 0x900;
inline constexpr std::int64_t V_FORMAT_A00 = 0xA00;
inline constexpr std::int64_t V_RGB48 = 0xB00;
inline constexpr std::int64_t V_RGB96 = 0xC00;
inline constexpr std::int64_t V_RGB3 = 0xD00;
inline constexpr std::int64_t V_FORMAT_E00 = 0xE00;
inline constexpr std::int64_t V_FORMAT_F00 = 0xF00;
inline constexpr std::int64_t V_BGR24 = 0x1000;
inline constexpr std::int64_t V_BGR32 = 0x1100;
inline constexpr std::int64_t V_FORMAT_1200 = 0x1200;
inline constexpr std::int64_t V_BGR30 = 0x1300;
inline constexpr std::int64_t V_FORMAT_1400 = 0x1400;
inline constexpr std::int64_t V_YUV9 = 0x1500;
inline constexpr std::int64_t V_YUV12 = 0x1600;
inline constexpr std::int64_t V_YUV16 = 0x1700;
inline constexpr std::int64_t V_YUV24 = 0x1B00;
inline constexpr std::int64_t V_YUV16_YUYV = 0x1C00;
inline constexpr std::int64_t V_YUV16_UYVY = 0x1D00;
inline constexpr std::int64_t V_YUV1611 = 0x1F00;
inline constexpr std::int64_t V_YUV32 = 0x2000;
inline constexpr std::int64_t V_MONO64 = 0x2900;

// A packing with its colour format.
inline constexpr std::int64_t V_PACKED_V_BGR32 = V_PACKED | V_BGR32;
// 0x20000 | 0x1700 gives 0x21700. Before comparing an attribute word with such a pair, mask it
// with V_PACKING_MASK and V_COLOR_FORMAT_MASK together, or the other attributes spoil the match.
inline constexpr std::int64_t V_PACKED_V_YUV16 = V_PACKED | V_YUV16;
inline constexpr std::int64_t V_PACKED_V_YUV16_YUYV = V_PACKED | V_YUV16_YUYV;
inline constexpr std::int64_t V_PACKED_V_YUV16_UYVY = V_PACKED | V_YUV16_UYVY;

// Init flags of `HostBufferCreate`, besides V_HOST_ADDRESS or V_PHYSICAL_ADDRESS and V_PITCH or V_PITCH_BYTE.
inline constexpr std::int64_t V_ADAPTER_MASK = 0xF00; ///< The adapter index plus 1.
// Init flags reuse attribute bits: V_NAMED_BUFFER equals V_NON_PAGED and V_NO_MAP equals
// V_GRAB_CAPABLE. Keep the two words separate and never merge them.
inline constexpr std::int64_t V_BOARD_ALLOCATED = 0x4000;
inline constexpr std::int64_t V_KEEP_ADDRESS_LIST = 0x8000;
inline constexpr std::int64_t V_ALLOCATE_MEMORY = 0x100000;
inline constexpr std::int64_t V_NAMED_BUFFER = 0x200000;
inline constexpr std::int64_t V_SINGLE_ADDRESS = 0x800000;
inline constexpr std::int64_t V_NO_MAP = 0x4000000;

// Control and inquire types.
inline constexpr std::int64_t V_ATTRIBUTE = 1013;
inline constexpr std::int64_t V_REFRESH_ADDRESSES = 1018;
inline constexpr std::int64_t V_MODIFICATION_HOOK = 1030;
inline constexpr std::int64_t V_BUFFER_USER_AREA = 1040;
inline constexpr std::int64_t V_SURFACE_ADDRESS = 1051;
inline constexpr std::int64_t V_SURFACE_PHYSICAL_ADDRESS = 1052;
inline constexpr std::int64_t V_VIDEO_DEVICE_INDEX = 1057;
inline constexpr std::int64_t V_GRAB_STATE = 1060;
inline constexpr std::int64_t V_BUFFER_CONTROL_1084 = 1084;
inline constexpr std::int64_t V_PARENT_NUMBER = 1103;
inline constexpr std::int64_t V_ROOT_NUMBER = 1104;
inline constexpr std::int64_t V_HOST_BUFFER_ID = 1106; ///< The host-memory buffer that holds the pixels.
inline constexpr std::int64_t V_DRIVER_NUMBER = 1107;  ///< The module's number of the buffer.
inline constexpr std::int64_t V_CONTAINER_IMAGE = 1192;
inline constexpr std::int64_t V_BUFFER_INQUIRE_1193 = 1193;
// The per-band sizes are V_SIZE_X or V_SIZE_Y plus a band constant: 1536 + 8 = 1544 for band 0,
// 1536 + 16 = 1552 for band 1 and 1536 + 32 = 1568 for band 2.
inline constexpr std::int64_t V_SIZE_X_BAND_0 = 1544;
inline constexpr std::int64_t V_SIZE_Y_BAND_0 = 1545;
inline constexpr std::int64_t V_SIZE_X_BAND_1 = 1552;
inline constexpr std::int64_t V_SIZE_Y_BAND_1 = 1553;
inline constexpr std::int64_t V_SIZE_X_BAND_2 = 1568;
inline constexpr std::int64_t V_SIZE_Y_BAND_2 = 1569;
inline constexpr std::int64_t V_PARENT_OFFSET_X = 5003;
inline constexpr std::int64_t V_PARENT_OFFSET_Y = 5004;
inline constexpr std::int64_t V_ROOT_OFFSET_X = 5005;
inline constexpr std::int64_t V_ROOT_OFFSET_Y = 5006;
inline constexpr std::int64_t V_PARENT_OFFSET_BAND = 5007;
inline constexpr std::int64_t V_ROOT_OFFSET_BAND = 5008;
inline constexpr std::int64_t V_ROOT_SIZE_X = 5012;
inline constexpr std::int64_t V_BUFFER_INQUIRE_5038 = 5038;
inline constexpr std::int64_t V_SIZE_BYTE = 5061;
inline constexpr std::int64_t V_BUFFER_CONTROL_5079 = 5079;
inline constexpr std::int64_t V_FIELD_MODE_STATE = 5080;
inline constexpr std::int64_t V_FIELD_MODE = 5085;
inline constexpr std::int64_t V_BUFFER_DESCRIPTOR = 5280;
inline constexpr std::int64_t V_ON_BOARD_ADDRESS = 6700;
inline constexpr std::int64_t V_EXTENDED_FORMAT = 6702;
inline constexpr std::int64_t V_EXTENDED_ATTRIBUTE = 6703;
inline constexpr std::int64_t V_DATA_FORMAT = 7701;
inline constexpr std::int64_t V_COMPRESSED_CAPACITY = 8206;
inline constexpr std::int64_t V_COMPRESSED_SIZE = 8208;
inline constexpr std::int64_t V_D3D9_SURFACE = 14027;
inline constexpr std::int64_t V_COMPRESSED_DATA_ADDRESS = 0x4004;
inline constexpr std::int64_t V_LOCK_SURFACE = 20484;
inline constexpr std::int64_t V_LOCK_FOR_BOARD = 20490;
inline constexpr std::int64_t V_UNLOCK = 24576;
// Serves both as an init flag and as an address type. With a band added, 0x10000 + V_BAND_1 =
// 0x10010 asks for that band's address.
inline constexpr std::int64_t V_HOST_ADDRESS = 0x10000;
inline constexpr std::int64_t V_MIN_VALUE = 0x2000000;
inline constexpr std::int64_t V_MAX_VALUE = 0x4000000;
inline constexpr std::int64_t V_PITCH_BYTE = 0x8000000;
inline constexpr std::int64_t V_PITCH = 0x20000000;
inline constexpr std::int64_t V_PHYSICAL_ADDRESS = 0x40000000;

// Bands. Added to an address type, they ask for that band's address.
inline constexpr std::int64_t V_ALL_BANDS = -1;
// Band n is 8 << n, a bit and not an index. V_ALL_BANDS is -1 and has these bits set too, so
// compare with it before testing for a single band.
inline constexpr std::int64_t V_BAND_0 = 0x8;
inline constexpr std::int64_t V_BAND_1 = 0x10;
inline constexpr std::int64_t V_BAND_2 = 0x20;

// Values of V_GRAB_STATE.
inline constexpr std::int64_t V_GRAB_QUEUED = 1;
inline constexpr std::int64_t V_GRAB_DROPPED = 2;
// 5 includes the bit of V_GRAB_QUEUED, so the states must be compared as whole numbers.
inline constexpr std::int64_t V_GRAB_REQUEUED = 5;

// Functions and the type of a transfer.
inline constexpr std::int64_t V_COPY = 0x20000;
// Contains the V_COPY bit, so only an equality test tells a plain copy from a scaled one.
inline constexpr std::int64_t V_COPY_SCALED = 0x28010;
inline constexpr std::int64_t V_TRANSFER_BY_HOST = 0x1000080;

// The file format of `HostBufferExport`.
inline constexpr std::int64_t V_RAW_FILE = 1;

// Flags of `HostBufferModified`.
inline constexpr std::int64_t V_MODIFIED_RATE_VALID = 0x40;
inline constexpr std::int64_t V_MODIFIED_GRAB_SKIPPED = 0x800000;
inline constexpr std::int64_t V_MODIFIED_GRAB_CANCELLED = 0x1000000;
inline constexpr std::int64_t V_MODIFIED_GRAB_DONE = 0x2000000;
// Two bits, 0x8000000 and 0x4000000. None of the flags in this group share a bit, so one call can
// combine several of them.
inline constexpr std::int64_t V_MODIFIED_BY_DRIVER = 0xC000000;
inline constexpr std::int64_t V_MODIFIED_BY_COPY = 0x20000000;

// Hooks of a buffer in a processing list.
inline constexpr std::int64_t V_BUFFER_HOOK_GRABBED = 21;
inline constexpr std::int64_t V_BUFFER_HOOK_NOT_GRABBED = 22;

// The hook types with which those hooks are called.
inline constexpr std::int64_t V_BUFFER_SKIPPED = 19;
// A handler installed under 21 or 22 is called with one of these types, so it must not compare its
// type with the number it was installed under. This value equals V_MODIFIED_GRAB_CANCELLED, but 19
// has no such match with V_MODIFIED_GRAB_SKIPPED.
inline constexpr std::int64_t V_BUFFER_CANCELLED = 0x1000000;
inline constexpr std::int64_t V_MODIFIED_BUFFER = 0x40000000;

// What the hook-information calls tell about a modified buffer.
inline constexpr std::int64_t V_BUFFER_ID = 0x40160000;
inline constexpr std::int64_t V_BUFFER_INDEX = 0x401B0000;
inline constexpr std::int64_t V_REGION_OFFSET_X = 0x40410000;
inline constexpr std::int64_t V_REGION_OFFSET_Y = 0x40420000;
inline constexpr std::int64_t V_REGION_SIZE_X = 0x40430000;
// Breaks the step of 0x10000 that the three types before it follow, so it can't be computed from
// them.
inline constexpr std::int64_t V_REGION_SIZE_Y = 0x40480000;
