#pragma once

#include <cstdint>

// System control and inquire types of the serial ports. Bits 16 to 23 of a type hold the index of the port.
inline constexpr std::int64_t V_PORT_PARITY = 4701;
inline constexpr std::int64_t V_PORT_STOP_BITS = 4702;
inline constexpr std::int64_t V_PORT_DATA_BITS = 4703;
inline constexpr std::int64_t V_PORT_BAUD_RATE = 4704;
inline constexpr std::int64_t V_PORT_WRITE_BYTE = 4705;
inline constexpr std::int64_t V_PORT_READ_BYTE = 4706;
inline constexpr std::int64_t V_PORT_BYTES_WAITING = 4707;
inline constexpr std::int64_t V_PORT_WRITE_BLOCK = 4708;
inline constexpr std::int64_t V_PORT_WRITE_LENGTH = 4709;
inline constexpr std::int64_t V_PORT_READ_BLOCK = 4710;
inline constexpr std::int64_t V_PORT_READ_LENGTH = 4711;
inline constexpr std::int64_t V_PORT_READ_MAXIMUM = 4712;
inline constexpr std::int64_t V_PORT_TERMINATOR = 4713;
inline constexpr std::int64_t V_PORT_TIMEOUT = 4714;
inline constexpr std::int64_t V_PORT_LINE_MODE = 4721;
inline constexpr std::int64_t V_PORT_WAIT_WRITE = 4722;
inline constexpr std::int64_t V_PORT_WAIT_READ = 4723;
inline constexpr std::int64_t V_PORT_NUMBER = 4724;
inline constexpr std::int64_t V_PORT_CLOSE = 4725;

// Values of V_PORT_PARITY, besides V_DISABLE.
inline constexpr std::int64_t V_PORT_PARITY_ODD = 1;
inline constexpr std::int64_t V_PORT_PARITY_EVEN = 2;

// The line mode that toggles RTS. Any other uses it for handshaking.
inline constexpr std::int64_t V_PORT_RTS_TOGGLE = 2;

// The hook type with which a port reports a character.
inline constexpr std::int64_t V_PORT_DATA_RECEIVED = 17;
