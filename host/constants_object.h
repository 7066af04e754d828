#pragma once

#include <cstdint>

// Object types.
inline constexpr std::int64_t V_IMAGE = 0x4;
inline constexpr std::int64_t V_ARRAY = 0x40;
inline constexpr std::int64_t V_EVENT = 0x80;
inline constexpr std::int64_t V_THREAD = 0x100;
inline constexpr std::int64_t V_APPLICATION = 0x200;
inline constexpr std::int64_t V_DRIVER_THREAD = 0x800; ///< A host id for a thread object of the module.
inline constexpr std::int64_t V_SELECTABLE_THREAD = 0x1000;
inline constexpr std::int64_t V_LUT = 0x40000;
inline constexpr std::int64_t V_DIGITIZER = 0x100000;
inline constexpr std::int64_t V_DISPLAY = 0x200000;
inline constexpr std::int64_t V_KERNEL = 0x400000;
inline constexpr std::int64_t V_SYSTEM = 0x800000;
inline constexpr std::int64_t V_STRUCT_ELEMENT = 0x8000000;
inline constexpr std::int64_t V_BLOB_CONTEXT = 0x20040004;
inline constexpr std::int64_t V_HOOK_EVENT = 0x60000002;
inline constexpr std::int64_t V_CONTAINER = 0x80000000;
inline constexpr std::int64_t V_SEQUENCE_CONTEXT = 0x40000000000;
inline constexpr std::int64_t V_MESSAGE_MAILBOX = 0x800000000000;
inline constexpr std::int64_t V_HTTP_SERVER = 0x2000000000000;

// Types of `HostGenericInquire` and `HostGenericControl`.
inline constexpr std::int64_t V_INTERNAL_CALL_BEGIN = 6;
inline constexpr std::int64_t V_INTERNAL_CALL_END = 7;
inline constexpr std::int64_t V_DRIVER_RECORD = 10; ///< The record given when a thread or event id was made.
inline constexpr std::int64_t V_DRIVER_EVENT = 25;  ///< Ties the event of a finished grab to its buffer.
inline constexpr std::int64_t V_OBJECT_KIND = 29;
inline constexpr std::int64_t V_FUNCTION_NAME = 48; ///< The object is a command code.
inline constexpr std::int64_t V_LIBRARY_LOAD_BEGIN = 121;
inline constexpr std::int64_t V_LIBRARY_LOAD_END = 122;
inline constexpr std::int64_t V_THREAD_SCOPE_BEGIN = 219;
inline constexpr std::int64_t V_THREAD_SCOPE_END = 220;
inline constexpr std::int64_t V_ERROR_SCOPE_BEGIN = 221;
inline constexpr std::int64_t V_ERROR_SCOPE_END = 222;
inline constexpr std::int64_t V_OBJECT_CONTROL_1043 = 1043;
inline constexpr std::int64_t V_ERROR_GENERATION = 15044;

// Types of `HostObjectInquire` and `HostObjectControl`.
inline constexpr std::int64_t V_OBJECT_NAME = 47;
inline constexpr std::int64_t V_HTTP_ROOT_FOLDER = 108;
inline constexpr std::int64_t V_HTTP_ADDRESS = 109;
inline constexpr std::int64_t V_HTTP_START = 110;
inline constexpr std::int64_t V_HTTP_STOP = 112;
inline constexpr std::int64_t V_HTTP_STATUS = 114;
inline constexpr std::int64_t V_OBJECT_TYPE = 136;
inline constexpr std::int64_t V_MAILBOX_QUEUE_SIZE = 247;

// The allocation flag of a mailbox.
inline constexpr std::int64_t V_MAILBOX_READ_WRITE = 2048;

// Hook events, and what `HostGetHookInfo` tells about them.
inline constexpr std::int64_t V_MESSAGE_RECEIVED = 2053;
inline constexpr std::int64_t V_OBJECT_FREE = 0x10000;
inline constexpr std::int64_t V_OBJECT_ID = 0x1B0000;

// Operations of `HostObjectEnumerate`.
inline constexpr std::int64_t V_ENUMERATE_IDS = 15;
inline constexpr std::int64_t V_ENUMERATE_COUNT = 20;

// Sequences.
inline constexpr std::int64_t V_SEQUENCE_FLAGS = 1540;
inline constexpr std::int64_t V_CONTEXT = 0x8000000; ///< The index that names the sequence itself.
