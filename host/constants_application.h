#pragma once

#include <cstdint>

// Objects that exist as long as the application.
inline constexpr std::int64_t V_DEFAULT_HOST = 0x7F000001; ///< A host-memory system.
inline constexpr std::int64_t V_INTERNAL_HOST =
    0x7F000003; ///< The host-memory system of the host's own threads and services.
inline constexpr std::int64_t V_FIRST_DISPLAY = 0x7F000004; ///< Plus an adapter index, that adapter's display.

// Init flags of an application.
inline constexpr std::int64_t V_QUIET = 0x8000000;

// Control and inquire types.
inline constexpr std::int64_t V_ADAPTER_HOST_SYSTEM = 8600; ///< Plus an adapter index.
inline constexpr std::int64_t V_DRIVER_VERSION = 15001;
inline constexpr std::int64_t V_LAST_TRANSFER_METHOD = 15007;
inline constexpr std::int64_t V_CURRENT_APPLICATION = 15021;
inline constexpr std::int64_t V_APP_SETTING_15022 = 15022;
inline constexpr std::int64_t V_APP_FLAGS = 15043;
inline constexpr std::int64_t V_MODIFICATION_HOOKS_SUSPENDED = 15059;
inline constexpr std::int64_t V_DISPLAY_DIRECTX_VERSION = 15303;
inline constexpr std::int64_t V_DISPLAY_REFRESH_ADAPTERS = 15312;
inline constexpr std::int64_t V_DISPLAY_DEVICE_RESET = 15313;
inline constexpr std::int64_t V_DISPLAY_DEVICE_RELEASE = 15314;
inline constexpr std::int64_t V_DISPLAY_COUNT = 15322;
inline constexpr std::int64_t V_WINDOW_PLACEMENT = 15356;
inline constexpr std::int64_t V_PROGRESS_RECORD = 15381;
inline constexpr std::int64_t V_FEATURE_BROWSER_SERVER = 15526;
inline constexpr std::int64_t V_FEATURE_BROWSER_SERVER_VALUE = 15531;
inline constexpr std::int64_t V_ERROR_RESET_OLD = 0x1000833;
inline constexpr std::int64_t V_RETURN_FROM_SLEEP = 0x40000000;
inline constexpr std::int64_t V_ERROR_PRINT = 0x41000000;

// Bits of V_APP_FLAGS.
inline constexpr std::int64_t V_APP_FLAG_4 = 4;
inline constexpr std::int64_t V_APP_FLAG_16 = 16;

// Hook events, and what `HostAppGetHookInfo` tells about them.
inline constexpr std::int64_t V_CLIENT_CONNECTED = 46;
inline constexpr std::int64_t V_CLIENT_DISCONNECTED = 52;
inline constexpr std::int64_t V_CLIENT_ID = 219;

// The mode of `HostTimerRead`.
inline constexpr std::int64_t V_TIMER_READ_GLOBAL = 0x30000;

// Parts of the pending error, when V_ERROR_GENERATION is above 0.
inline constexpr std::int64_t V_ERROR_CODE = 0x10E0000;
inline constexpr std::int64_t V_ERROR_MESSAGE = 0x210E0000;
inline constexpr std::int64_t V_ERROR_FUNCTION = 0x210F0000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_1 = 0x21110000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_2 = 0x21120000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_3 = 0x21130000;

// The same parts in older hosts.
inline constexpr std::int64_t V_ERROR_CODE_OLD = 0x1000002;
inline constexpr std::int64_t V_ERROR_MESSAGE_OLD = 0x21000002;
inline constexpr std::int64_t V_ERROR_FUNCTION_OLD = 0x21030000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_1_OLD = 0x21050000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_2_OLD = 0x21060000;
inline constexpr std::int64_t V_ERROR_SUB_MESSAGE_3_OLD = 0x21070000;

// Control and inquire types of a display.
inline constexpr std::int64_t V_FRAME_BUFFER_ADDRESS = 4508;
inline constexpr std::int64_t V_DISPLAY_D3D9_DEVICE = 4579;
inline constexpr std::int64_t V_DISPLAY_CONTROL_8548 = 8548;

// Values of V_NO_TEARING, besides V_DEFAULT, V_DISABLE and V_ENABLE. The first two are also the bits that tell which
// modes an adapter supports.
inline constexpr std::int64_t V_NO_TEARING_BASIC = 0x200000;
inline constexpr std::int64_t V_NO_TEARING_ADVANCED = 0x400000;
inline constexpr std::int64_t V_NO_TEARING_402712 = 0x402712;
inline constexpr std::int64_t V_NO_TEARING_EVERY_BLANK = 0x402718;
inline constexpr std::int64_t V_NO_TEARING_EVERY_2_BLANKS = 0x402719;
inline constexpr std::int64_t V_NO_TEARING_EVERY_3_BLANKS = 0x40271A;
inline constexpr std::int64_t V_NO_TEARING_EVERY_4_BLANKS = 0x40271B;
