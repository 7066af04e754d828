#pragma once

#include <cstdint>

// General values.
inline constexpr std::int64_t V_NULL = 0;
inline constexpr std::int64_t V_DEFAULT = 0x10000000;
inline constexpr std::int64_t V_ENABLE = -9997;
inline constexpr std::int64_t V_DISABLE = -9999;
inline constexpr std::int64_t V_INFINITE = -1;
inline constexpr std::int64_t V_FALSE = 0;
inline constexpr std::int64_t V_TRUE = 1;
inline constexpr std::int64_t V_NO = 0;
inline constexpr std::int64_t V_YES = 1;
inline constexpr std::int64_t V_SYNCHRONOUS = 1;
inline constexpr std::int64_t V_ASYNCHRONOUS = 2;
inline constexpr std::int64_t V_ASYNCHRONOUS_QUEUED = 3;
inline constexpr std::int64_t V_COMPLETE = 0;
inline constexpr std::int64_t V_MINIMAL = 0x1000;
inline constexpr std::int64_t V_LOCAL = 0x1000000;
inline constexpr std::int64_t V_REMOTE = 0;

// Device numbers.
inline constexpr std::int64_t V_DEV0 = 0;
inline constexpr std::int64_t V_DEV1 = 1;
inline constexpr std::int64_t V_DEV2 = 2;
inline constexpr std::int64_t V_DEV3 = 3;
inline constexpr std::int64_t V_DEV4 = 4;
inline constexpr std::int64_t V_DEV5 = 5;
inline constexpr std::int64_t V_DEV6 = 6;
inline constexpr std::int64_t V_DEV7 = 7;
inline constexpr std::int64_t V_DEV8 = 8;
inline constexpr std::int64_t V_DEV9 = 9;
inline constexpr std::int64_t V_DEV10 = 10;
inline constexpr std::int64_t V_DEV11 = 11;
inline constexpr std::int64_t V_DEV12 = 12;
inline constexpr std::int64_t V_DEV13 = 13;
inline constexpr std::int64_t V_DEV14 = 14;
inline constexpr std::int64_t V_DEV15 = 15;
inline constexpr std::int64_t V_DEV16 = 16;
inline constexpr std::int64_t V_DEV17 = 17;
inline constexpr std::int64_t V_DEV18 = 18;
inline constexpr std::int64_t V_DEV19 = 19;
inline constexpr std::int64_t V_DEV20 = 20;
inline constexpr std::int64_t V_DEV21 = 21;
inline constexpr std::int64_t V_DEV22 = 22;
inline constexpr std::int64_t V_DEV23 = 23;
inline constexpr std::int64_t V_DEV24 = 24;
inline constexpr std::int64_t V_DEV25 = 25;
inline constexpr std::int64_t V_DEV26 = 26;
inline constexpr std::int64_t V_DEV27 = 27;
inline constexpr std::int64_t V_DEV28 = 28;
inline constexpr std::int64_t V_DEV29 = 29;
inline constexpr std::int64_t V_DEV30 = 30;
inline constexpr std::int64_t V_DEV31 = 31;

// Modifiers of a control, inquire or hook type.
inline constexpr std::int64_t V_UNHOOK = 0x4000000;
inline constexpr std::int64_t V_CAMERA = 0x100000000;
inline constexpr std::int64_t V_BOARD = 0x200000000;
inline constexpr std::int64_t V_STRING_SIZE = 0x50000000000;        ///< Asks for a text's length with its terminator.
inline constexpr std::int64_t V_TYPE_MODIFIER_MASK = 0xF0000000000; ///< The field that holds V_STRING_SIZE.

// Control and inquire types that several kinds of object share.
inline constexpr std::int64_t V_SIZE_BAND = 1005;
inline constexpr std::int64_t V_SIZE_BAND_LUT = 1006;
inline constexpr std::int64_t V_SIZE_BIT = 1007;
inline constexpr std::int64_t V_TYPE = 1008;
inline constexpr std::int64_t V_NUMBER = 1009;
inline constexpr std::int64_t V_INIT_FLAG = 1012;
inline constexpr std::int64_t V_SIGN = 1014;
inline constexpr std::int64_t V_NATIVE_ID = 1016; ///< A system's device handle, a buffer's number.
inline constexpr std::int64_t V_HOST_ID =
    1049; ///< Tells the module the id under which the application knows an object.
inline constexpr std::int64_t V_GENICAM_AVAILABLE = 1079;
inline constexpr std::int64_t V_OWNER_APPLICATION = 1100;
inline constexpr std::int64_t V_OWNER_SYSTEM = 1101;
inline constexpr std::int64_t V_SIZE_X = 1536;
inline constexpr std::int64_t V_SIZE_Y = 1537;
inline constexpr std::int64_t V_TIMEOUT = 2077;
inline constexpr std::int64_t V_EXTENDED_INIT_FLAG = 6705;
inline constexpr std::int64_t V_FEATURE_BROWSER = 6905;
inline constexpr std::int64_t V_OBJECT_NODE_MAP = 6951;

// Values of V_FEATURE_BROWSER. V_SYNCHRONOUS or V_ASYNCHRONOUS may be added to the first two.
inline constexpr std::int64_t V_BROWSER_OPEN = 0x10;
inline constexpr std::int64_t V_BROWSER_CLOSE = 0x20;
inline constexpr std::int64_t V_BROWSER_GENERATE_HEADERS = 5071;

// Colour-space conversion: the first type plus a conversion kind, with a buffer of coefficients as the value.
inline constexpr std::int64_t V_COLOR_CONVERSION = 0xEF000000;
inline constexpr std::int64_t V_COLOR_CONVERSION_LAST = 0xEF00FFFF;
