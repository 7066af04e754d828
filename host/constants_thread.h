#pragma once

#include <cstdint>

// Control and inquire types of threads and events.
inline constexpr std::int64_t V_THREAD_PRIORITY = 1019;
inline constexpr std::int64_t V_CURRENT_THREAD_ID = 1103;
inline constexpr std::int64_t V_EVENT_STATE = 1706;
inline constexpr std::int64_t V_EVENT_SET = 1707;
inline constexpr std::int64_t V_THREAD_SELECT = 1708;
inline constexpr std::int64_t V_THREAD_MODE = 1804;
inline constexpr std::int64_t V_THREAD_SETTING_1805 = 1805;
inline constexpr std::int64_t V_THREAD_COMMANDS_ABORT = 1810;
inline constexpr std::int64_t V_THREAD_ENABLED = 1813;
inline constexpr std::int64_t V_THREAD_SETTING_1815 = 1815;
inline constexpr std::int64_t V_THREAD_SETTING_1819 = 1819;
inline constexpr std::int64_t V_THREAD_CONTROL_2435 = 2435;
inline constexpr std::int64_t V_THREAD_CONTROL_2436 = 2436;

// Init flags of an event: one state and one reset mode. The states are also the results of a wait.
inline constexpr std::int64_t V_SIGNALED = 0x10;
inline constexpr std::int64_t V_NOT_SIGNALED = 0x20;
inline constexpr std::int64_t V_AUTO_RESET = 0x2000;
inline constexpr std::int64_t V_MANUAL_RESET = 0x4000;

// The flag with which the module starts its own threads.
inline constexpr std::int64_t V_INTERNAL_THREAD = 0x10000;

// A wait option: one class, plus a time-out in milliseconds (0 for none).
inline constexpr std::int64_t V_WAIT_TIMEOUT_MASK = 0xFFFFFF;
inline constexpr std::int64_t V_WAIT_CLASS_MASK = 0xFF000000;
inline constexpr std::int64_t V_THREAD_WAIT = 0x1000000;       ///< Until the thread's queued work is done.
inline constexpr std::int64_t V_ALL_OBJECTS = 0x4000000;       ///< With a wait for several events: for all of them.
inline constexpr std::int64_t V_EVENT_SYNCHRONIZE = 0x8000000; ///< The thread's queued work waits, not the caller.
inline constexpr std::int64_t V_EVENT_WAIT = 0x20000000;
inline constexpr std::int64_t V_THREAD_END_WAIT = 0x40000000;
