/*
 * Numbers the settings that can be read or changed on a system, along with the flags, values and
 * descriptors that go with them. A caller picks a type and passes a value or a result variable,
 * whose meaning depends on that type. IsRealSystemType tells from the number alone whether the
 * value is a double, so a new type must be numbered with its ranges in mind.
 */
#pragma once

#include <cstdint>

// Init flags.
inline constexpr std::int64_t V_NO_SLEEP_WARNING = 0x400;
inline constexpr std::int64_t V_NO_FPGA_UPGRADE = 0x20000000;

// Control and inquire types.
inline constexpr std::int64_t V_LOCATION = 1048;
inline constexpr std::int64_t V_TRACE_MARK = 1051;
inline constexpr std::int64_t V_DISTRIBUTED_VYX_TYPE = 1054;
inline constexpr std::int64_t V_DISTRIBUTED_VYX_PROTOCOL = 1055;
inline constexpr std::int64_t V_CREATE_NODE_MAPS = 1105;    ///< The value is the id of a host object.
inline constexpr std::int64_t V_RELEASE_HOST_OBJECT = 1106; ///< The value is the id of an object that is being freed.
inline constexpr std::int64_t V_SYSTEM_TYPE = 2000;
inline constexpr std::int64_t V_DISPLAY_OUTPUT_NUM = 2001;
inline constexpr std::int64_t V_DIGITIZER_NUM = 2004;
inline constexpr std::int64_t V_RELOAD_PARAMETERS = 2005;
inline constexpr std::int64_t V_PROCESSOR_NUM = 2006;
inline constexpr std::int64_t V_BOARD_TYPE = 2014;
inline constexpr std::int64_t V_BOARD_REVISION = 2015;
inline constexpr std::int64_t V_DEVICE_HANDLE = 2024;
inline constexpr std::int64_t V_SYSTEM_CONTROL_2027 = 2027;
inline constexpr std::int64_t V_SYSTEM_CONTROL_2028 = 2028;
inline constexpr std::int64_t V_DCF_SUPPORTED = 2050;
inline constexpr std::int64_t V_THREAD_CONTEXT_ADDRESS = 2068;
inline constexpr std::int64_t V_SYSTEM_SETTING_2093 = 2093;
inline constexpr std::int64_t V_CLEAR_ERROR = 2099;
inline constexpr std::int64_t V_TRACE_LOG_CLEAR = 2100;
inline constexpr std::int64_t V_TRACE_LOG_DUMP = 2101;
inline constexpr std::int64_t V_UART_PRESENT = 2132;
inline constexpr std::int64_t V_FIRMWARE_REVISION = 2155;
inline constexpr std::int64_t V_TRACE_BUFFER_SIZE = 2291;
inline constexpr std::int64_t V_TRACE_BUFFER_ADDRESS = 2292;
inline constexpr std::int64_t V_DEFAULT_PITCH_BYTE_MULTIPLE = 2294;
inline constexpr std::int64_t V_OWNED_HOST_SYSTEM = 2301;
inline constexpr std::int64_t V_ADAPTER_INDEX = 2316;
inline constexpr std::int64_t V_MEMORY_SIZE = 2323;
inline constexpr std::int64_t V_ALLOCATED_DIGITIZER_NUM = 2331;
inline constexpr std::int64_t V_FIRMWARE_BUILDDATE = 2345;
inline constexpr std::int64_t V_WATCHDOG_PRESENT = 2378;
inline constexpr std::int64_t V_MODIFIED_BUFFER_HOOK_MODE = 2447;
inline constexpr std::int64_t V_ASYNCHRONOUS_CALL_SUPPORT = 4376;
// VGCdigInquire in host/vyxgrabc.h takes this type too, so the number is shared with that library
// and can't be changed here alone.
inline constexpr std::int64_t V_CONTINUOUS_GRAB_SUPPORT = 4385;
inline constexpr std::int64_t V_SYS_INQUIRE_4390 = 4390;
inline constexpr std::int64_t V_SYS_INQUIRE_4397 = 4397;
inline constexpr std::int64_t V_NEW_FEATURE_BROWSER = 4402;
inline constexpr std::int64_t V_DIGITIZER_AVAILABLE = 4441;
inline constexpr std::int64_t V_PERFORMANCE_STATISTICS = 4601;
inline constexpr std::int64_t V_COMMAND_WAIT_MODE = 4813;
// A double, although its number lies outside the ranges of IsRealSystemType, which therefore names
// it separately.
inline constexpr std::int64_t V_TEMPERATURE = 5136;
inline constexpr std::int64_t V_FEATURE_BROWSER_SERVER_INFO = 6950;
// Falls in the range 7300 to 7399, so the result is a double, as it is for V_TEMPERATURE_CPU.
inline constexpr std::int64_t V_GENICAM_VERSION = 7311;
inline constexpr std::int64_t V_TEMPERATURE_CPU = 7312;
inline constexpr std::int64_t V_ADDRESS_TO_PHYSICAL = 7501; ///< The result holds a host address on entry.
inline constexpr std::int64_t V_SYSTEM_DESCRIPTOR = 7701;
inline constexpr std::int64_t V_SYSTEM_NAME = 7702;
inline constexpr std::int64_t V_SERIAL_NUMBER = 7703;
inline constexpr std::int64_t V_DISTRIBUTED_VYX_REMOTE_COMPUTER_NAME = 7704;
inline constexpr std::int64_t V_SYS_INQUIRE_7707 = 7707;
inline constexpr std::int64_t V_TRACE_LOG_FOLDER = 7708;
// Device 0 is therefore 0x10000 + 7798 = 73334, while plain 7798 addresses all devices. The types
// in this list stay below 0x10000, which leaves those bits free.
inline constexpr std::int64_t V_FIRMWARE_UPDATE = 7798; ///< Bits 16 to 23: a device number plus 1, or 0 for all.
inline constexpr std::int64_t V_INSTALLED_SYSTEM_DEVICE_COUNT = 25500;
inline constexpr std::int64_t V_ALLOCATION_OVERSCAN = 32768;
inline constexpr std::int64_t V_ALLOCATION_OVERSCAN_SIZE = 32769;

// Values.
inline constexpr std::int64_t V_SYSTEM_TARVIK_HD_TYPE = 68;
// Not interchangeable with V_SYSTEM_TARVIK_HD_TYPE, which is a different number.
inline constexpr std::int64_t V_TARVIK_HD = 240;
inline constexpr std::int64_t V_MULTI_THREAD = 0x1000;
inline constexpr std::int64_t V_SINGLE_THREAD = 0x2000;
// A separate bit, so together with V_MULTI_THREAD the value is 0x5000. Test for the bit, as
// comparing with V_MULTI_THREAD would fail.
inline constexpr std::int64_t V_IGNORE_PROCESSOR_COUNT =
    0x4000; ///< With V_MULTI_THREAD: allows more threads than processors.
// The V_DVYX values are consecutive codes to be compared, not flags: V_DVYX_LOCAL_HOST |
// V_DVYX_REMOTE would read as V_DVYX_TCPIP.
inline constexpr std::int64_t V_DVYX_NOT_USED = 0;
inline constexpr std::int64_t V_DVYX_LOCAL_HOST = 1;
inline constexpr std::int64_t V_DVYX_REMOTE = 2;
inline constexpr std::int64_t V_DVYX_TCPIP = 3;
inline constexpr std::int64_t V_DVYX_SHM = 4;
inline constexpr std::int64_t V_DVYX_PCIE = 5;

// Operations and the space of `HostPciQuery`.
inline constexpr std::int64_t V_PCI_READ = 0;
inline constexpr std::int64_t V_PCI_PRESENT = 1;
// The space, not an operation. It has the same value and C++ type as V_PCI_PRESENT, so the
// compiler won't notice swapped arguments.
inline constexpr std::int64_t V_PCI_CONFIGURATION_SPACE = 1;

// The descriptors by which systems are allocated.
inline constexpr wchar_t V_SYSTEM_HOST[] = L"V_SYSTEM_HOST";
// A wide character array, so compare its text: == would compare addresses.
inline constexpr wchar_t V_SYSTEM_TARVIK_HD[] = L"V_SYSTEM_TARVIK_HD";

/// Whether the value of a system's control or inquire type is a double.
constexpr bool IsRealSystemType(std::int64_t type) {
    // Both ranges include their ends: 7399 is real, 7400 is not. The whole number is compared with
    // nothing masked off, so V_TEMPERATURE (5136) gives true, but the same type with 0x10000 added
    // (70672) gives false.
    return (type >= 7300 && type <= 7399) || (type >= 133072 && type <= 134072) || type == V_TEMPERATURE;
}
