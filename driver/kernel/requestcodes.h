#pragma once

#include <cstdint>

/// The control code of a request to the board's kernel driver: buffered, with any access.
constexpr std::uint32_t KernelRequestCode(std::uint32_t function) {
    constexpr std::uint32_t kDeviceType = 0xD8AA;
    return kDeviceType << 16 | function << 2;
}

/// The function number inside a control code.
constexpr std::uint32_t KernelRequestFunction(std::uint32_t code) {
    return code >> 2 & 0xFFF;
}

inline constexpr std::uint32_t IOCTL_GET_DRIVER_VERSION = KernelRequestCode(0x9FB);
inline constexpr std::uint32_t IOCTL_DEVICE_CLOSE = KernelRequestCode(0x9FC);
inline constexpr std::uint32_t IOCTL_EVENT_UNREGISTER = KernelRequestCode(0x9FD);
inline constexpr std::uint32_t IOCTL_SYSTEM_OPEN = KernelRequestCode(0x9FE);
inline constexpr std::uint32_t IOCTL_EVENT_WAIT = KernelRequestCode(0x9FF);
inline constexpr std::uint32_t IOCTL_CONTEXT_ALLOC = KernelRequestCode(0xA02);
inline constexpr std::uint32_t IOCTL_CONTEXT_CONTROL = KernelRequestCode(0xA03);
inline constexpr std::uint32_t IOCTL_CONTEXT_INQUIRE = KernelRequestCode(0xA04);
inline constexpr std::uint32_t IOCTL_CONTEXT_FREE = KernelRequestCode(0xA05);
inline constexpr std::uint32_t IOCTL_SYSTEM_INQUIRE = KernelRequestCode(0xA06);
inline constexpr std::uint32_t IOCTL_SYSTEM_CONTROL = KernelRequestCode(0xA07);
inline constexpr std::uint32_t IOCTL_THREAD_ALLOC = KernelRequestCode(0xA08);
inline constexpr std::uint32_t IOCTL_THREAD_FREE = KernelRequestCode(0xA09);
inline constexpr std::uint32_t IOCTL_THREAD_CONTROL = KernelRequestCode(0xA0A);
inline constexpr std::uint32_t IOCTL_THREAD_WAIT = KernelRequestCode(0xA0B);
inline constexpr std::uint32_t IOCTL_THREAD_WAIT_MULTIPLE = KernelRequestCode(0xA0C);
inline constexpr std::uint32_t IOCTL_THREAD_INQUIRE = KernelRequestCode(0xA0D);
inline constexpr std::uint32_t IOCTL_DIG_ALLOC = KernelRequestCode(0xA0E);
inline constexpr std::uint32_t IOCTL_DIG_FREE = KernelRequestCode(0xA0F);
inline constexpr std::uint32_t IOCTL_DIG_INQUIRE = KernelRequestCode(0xA10);
inline constexpr std::uint32_t IOCTL_DIG_CONTROL = KernelRequestCode(0xA11);
inline constexpr std::uint32_t IOCTL_DIG_GRAB = KernelRequestCode(0xA12);
inline constexpr std::uint32_t IOCTL_DIG_CHANNEL = KernelRequestCode(0xA13);
inline constexpr std::uint32_t IOCTL_DIG_REFERENCE = KernelRequestCode(0xA16);
inline constexpr std::uint32_t IOCTL_DIG_HALT = KernelRequestCode(0xA17);
inline constexpr std::uint32_t IOCTL_EVENT_REGISTER = KernelRequestCode(0xA19);
inline constexpr std::uint32_t IOCTL_DIG_HOOK = KernelRequestCode(0xA1A);
inline constexpr std::uint32_t IOCTL_DIG_PROCESS_START = KernelRequestCode(0xA1B);
inline constexpr std::uint32_t IOCTL_DIG_PROCESS_A1C = KernelRequestCode(0xA1C);
inline constexpr std::uint32_t IOCTL_DIG_PROCESS_STEP_THREAD = KernelRequestCode(0xA1E);
inline constexpr std::uint32_t IOCTL_DIG_PROCESS_STEP = KernelRequestCode(0xA1F);
inline constexpr std::uint32_t IOCTL_DIG_PROCESS_STOP = KernelRequestCode(0xA20);
inline constexpr std::uint32_t IOCTL_DIG_INQUIRE_VALUE = KernelRequestCode(0xA21);
inline constexpr std::uint32_t IOCTL_BUF_ALLOC = KernelRequestCode(0xA22);
inline constexpr std::uint32_t IOCTL_BUF_COMMAND_0237 = KernelRequestCode(0xA24);
inline constexpr std::uint32_t IOCTL_BUF_RELEASE = KernelRequestCode(0xA25);
inline constexpr std::uint32_t IOCTL_BUF_CONTROL = KernelRequestCode(0xA27);
inline constexpr std::uint32_t IOCTL_BUF_QUEUE_GRAB = KernelRequestCode(0xA28);
inline constexpr std::uint32_t IOCTL_BUF_COPY = KernelRequestCode(0xA29);
inline constexpr std::uint32_t IOCTL_DIG_DETECT_INPUT = KernelRequestCode(0xA2A);
inline constexpr std::uint32_t IOCTL_DIG_INPUT_CONFIG = KernelRequestCode(0xA2B);
inline constexpr std::uint32_t IOCTL_DIG_BOARD_INQUIRE = KernelRequestCode(0xA2D);
inline constexpr std::uint32_t IOCTL_BUF_COPY_SCALED = KernelRequestCode(0xA2E);
inline constexpr std::uint32_t IOCTL_INTERNAL_BUFFER_ALLOC = KernelRequestCode(0xA2F);
inline constexpr std::uint32_t IOCTL_INTERNAL_BUFFER_FREE = KernelRequestCode(0xA30);

static_assert(IOCTL_GET_DRIVER_VERSION == 0xD8AA27EC && IOCTL_INTERNAL_BUFFER_FREE == 0xD8AA28C0);
