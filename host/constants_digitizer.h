/*
 * Gives the numbers for controlling a digitizer and following its grabs: control and inquire
 * types, channels, setting values, hook types and the operation word of grab-and-process. They are
 * plain constants except for V_COUNT, which builds the frame count part of an operation. Some
 * types are bases to which the caller adds an index, so the numbers right after them are taken as
 * well. Numbers repeat between groups and between kinds of object: 7701 is V_FORMAT here and
 * V_DATA_FORMAT for a buffer. A value therefore has a meaning only together with the object and
 * the argument it is used for.
 */
#pragma once

#include <cstdint>

// Control and inquire types.
inline constexpr std::int64_t V_INPUT_COLOR_CODE = 1018;
inline constexpr std::int64_t V_SOURCE_NUMBER_OF_FRAMES = 1080;
inline constexpr std::int64_t V_DIG_INQUIRE_1102 = 1102;
inline constexpr std::int64_t V_GRAB_CONTINUOUS_END_TRIGGER = 2038;
inline constexpr std::int64_t V_LAST_GRAB_IN_TRUE_BUFFER = 2046;
inline constexpr std::int64_t V_CHANNEL = 4000;
inline constexpr std::int64_t V_CHANNEL_NUM = 4001;
inline constexpr std::int64_t V_GRAB_MODE = 4016;
inline constexpr std::int64_t V_DIG_INQUIRE_4017 = 4017;
inline constexpr std::int64_t V_GRAB_FIELD_NUM = 4018;
inline constexpr std::int64_t V_GRAB_INPUT_GAIN = 4019;
inline constexpr std::int64_t V_INPUT_MODE = 4020;
inline constexpr std::int64_t V_SCAN_MODE = 4021;
inline constexpr std::int64_t V_SOURCE_SIZE_X = 4022;
inline constexpr std::int64_t V_SOURCE_SIZE_Y = 4023;
inline constexpr std::int64_t V_SOURCE_OFFSET_X = 4024;
inline constexpr std::int64_t V_SOURCE_OFFSET_Y = 4025;
inline constexpr std::int64_t V_GRAB_TRIGGER_SOURCE = 4053;
inline constexpr std::int64_t V_GRAB_START_MODE = 4074;
inline constexpr std::int64_t V_GRAB_TIMEOUT = 4127;
inline constexpr std::int64_t V_GRAB_IN_PROGRESS = 4128;
inline constexpr std::int64_t V_STREAM_WATCHDOG_MODE = 4133;
inline constexpr std::int64_t V_GRAB_PERIOD = 4142;
inline constexpr std::int64_t V_GRAB_TRIGGER_STATE = 4200;
inline constexpr std::int64_t V_GRAB_TRIGGER_SOFTWARE = 4209;
inline constexpr std::int64_t V_GRAB_DIRECTION_X = 4230;
inline constexpr std::int64_t V_GRAB_DIRECTION_Y = 4231;
inline constexpr std::int64_t V_GRAB_AUTOMATIC_INPUT_GAIN = 4242;
inline constexpr std::int64_t V_DIG_CONTROL_4325 = 4325;
inline constexpr std::int64_t V_GRAB_END_SIGNAL = 4330;
inline constexpr std::int64_t V_DIG_CONTROL_4775 = 4775;
inline constexpr std::int64_t V_INPUT_FILTER = 5186;
inline constexpr std::int64_t V_CHANNEL_SETTLE_TIME = 5302;
inline constexpr std::int64_t V_CAMERA_LOCKED = 5304;
inline constexpr std::int64_t V_CAMERA_PRESENT = 5315;
inline constexpr std::int64_t V_STAMP_TIME_IN_BUFFER = 5317;
inline constexpr std::int64_t V_PROCESS_FRAME_MISSED = 5334;
inline constexpr std::int64_t V_PROCESS_FRAME_COUNT = 5335;
inline constexpr std::int64_t V_DIG_PROCESS_IN_PROGRESS = 5337;
inline constexpr std::int64_t V_PROCESS_GRAB_MONITOR = 5351;
inline constexpr std::int64_t V_PROCESS_TIMEOUT = 5364;
inline constexpr std::int64_t V_HARDWARE_DEINTERLACING = 5449;
inline constexpr std::int64_t V_USER_FILTER = 5450;
inline constexpr std::int64_t V_GRAB_SCALE_INTERPOLATION_MODE = 5452;
inline constexpr std::int64_t V_MANIFEST_ENTRY_NUM = 5455;
// With 2 for which of the five and 3 for the entry, the type is 5456 + 32 + 3 = 5491. The entry
// must stay below 16, or the sum runs into the next group. As 5456 is a multiple of 16, the low
// four bits of the sum are the entry.
inline constexpr std::int64_t V_MANIFEST_NUMBER = 5456; ///< Plus 16 times which of the five, plus the entry.
inline constexpr std::int64_t V_GRAB_SCALE = 6600;
inline constexpr std::int64_t V_GRAB_SCALE_X = 6601;
inline constexpr std::int64_t V_GRAB_SCALE_Y = 6602;
inline constexpr std::int64_t V_GRAB_SCALE_X_DIVISOR = 6604;
inline constexpr std::int64_t V_GRAB_SCALE_Y_DIVISOR = 6605;
inline constexpr std::int64_t V_SELECTED_FRAME_RATE = 6606;
inline constexpr std::int64_t V_PROCESS_FRAME_RATE = 6607;
inline constexpr std::int64_t V_GRAB_ABORT = 6643;
inline constexpr std::int64_t V_GRAB_SCALE_X_SUPPORTED = 6648;
inline constexpr std::int64_t V_GRAB_SCALE_Y_SUPPORTED = 6649;
inline constexpr std::int64_t V_REFERENCE_6650 = 6650;
inline constexpr std::int64_t V_REFERENCE_6651 = 6651;
inline constexpr std::int64_t V_HUE_REF = 6655;
inline constexpr std::int64_t V_SATURATION_REF = 6656;
inline constexpr std::int64_t V_BRIGHTNESS_REF = 6657;
inline constexpr std::int64_t V_CONTRAST_REF = 6658;
inline constexpr std::int64_t V_FILTER_SIGMA = 6689; ///< The width of the Gaussian scale filter.
inline constexpr std::int64_t V_SOURCE_DATA_FORMAT = 6706;
// A range test for the digest types must start exactly here, because 6804, one below, is
// V_GRAB_MEMORY_BUFFER. A new type must not be placed in the numbers that follow, which belong to
// the further entries.
inline constexpr std::int64_t V_MANIFEST_DIGEST = 6805;    ///< Plus the entry.
inline constexpr std::int64_t V_GRAB_MEMORY_BUFFER = 6804; ///< The host buffer over the internal grab memory.
inline constexpr std::int64_t V_NODE_MAP = 6906;
inline constexpr std::int64_t V_ACQUISITION_MODE = 6908;
inline constexpr std::int64_t V_FEATURE_BROWSER_WINDOW = 6922;
inline constexpr std::int64_t V_CORRUPTED_FRAME_ERROR = 6924;
inline constexpr std::int64_t V_PROCESS_FRAME_CORRUPTED = 6925;
inline constexpr std::int64_t V_PROCESS_PENDING_GRAB_NUM = 6926;
inline constexpr std::int64_t V_PROCESS_TOTAL_BUFFER_NUM = 6927;
inline constexpr std::int64_t V_ACQUISITION_STOP = 6928;
inline constexpr std::int64_t V_STREAM_STOP_CHECK_PERIOD = 6929;
inline constexpr std::int64_t V_STREAM_STOP_DELAY = 6930;
inline constexpr std::int64_t V_ACQUISITION_START = 6931;
inline constexpr std::int64_t V_DIG_CONTROL_6935 = 6935;
// Takes up a run of numbers from 6937 on, so a switch needs a range here and not a single case.
inline constexpr std::int64_t V_STREAM_COUNTER = 6937; ///< Plus which of the five.
inline constexpr std::int64_t V_FEATURE_POLLING = 6973;
inline constexpr std::int64_t V_FORMAT = 7701;
inline constexpr std::int64_t V_NODE_MAP_FILTER = 7709;
inline constexpr std::int64_t V_FORMAT_DETECTED = 7710;
inline constexpr std::int64_t V_FEATURE_LIST = 7712;
inline constexpr std::int64_t V_DEVICE_ID = 7714;
inline constexpr std::int64_t V_DEVICE_DISPLAY_NAME = 7861;
// The number just below is V_DEVICE_DISPLAY_NAME, so subtracting this base is valid only after
// checking that the type is not smaller than it.
inline constexpr std::int64_t V_MANIFEST_LOCATION = 7862; ///< Plus the entry.
inline constexpr std::int64_t V_CHANNEL_SYNC = 12192;

// Channels.
inline constexpr std::int64_t V_CH0 = 0x40000000;
// Each channel is one bit, but the bits don't follow the channel number: channels 2 to 5 are bits
// 27, 24, 25 and 26. Bit 28 is left out; it is V_DEFAULT, which therefore can't be mistaken for a
// channel.
inline constexpr std::int64_t V_CH1 = 0x20000000;
inline constexpr std::int64_t V_CH2 = 0x8000000;
inline constexpr std::int64_t V_CH3 = 0x1000000;
inline constexpr std::int64_t V_CH4 = 0x2000000;
inline constexpr std::int64_t V_CH5 = 0x4000000;
// From here on each channel is half the one before, so channel n is 0x800000 >> (n - 6); channel
// 15 gives 0x4000. The formula doesn't hold for the channels above.
inline constexpr std::int64_t V_CH6 = 0x800000;
inline constexpr std::int64_t V_CH7 = 0x400000;
inline constexpr std::int64_t V_CH8 = 0x200000;
inline constexpr std::int64_t V_CH9 = 0x100000;
inline constexpr std::int64_t V_CH10 = 0x80000;
inline constexpr std::int64_t V_CH11 = 0x40000;
inline constexpr std::int64_t V_CH12 = 0x20000;
inline constexpr std::int64_t V_CH13 = 0x10000;
inline constexpr std::int64_t V_CH14 = 0x8000;
inline constexpr std::int64_t V_CH15 = 0x4000;

// Values.
inline constexpr std::int64_t V_INTERLACE = 0;
// The values in this group repeat, with 1 standing for progressive, analog, forward and manual
// alike. Read them only beside the control type they were set with.
inline constexpr std::int64_t V_PROGRESSIVE = 1;
inline constexpr std::int64_t V_DIGITAL = 0;
inline constexpr std::int64_t V_ANALOG = 1;
inline constexpr std::int64_t V_FORWARD = 1;
inline constexpr std::int64_t V_MANUAL = 1; ///< The opposite of V_AUTOMATIC.
inline constexpr std::int64_t V_FIELD_START_ODD = 21;
inline constexpr std::int64_t V_FIELD_START_EVEN = 22;
inline constexpr std::int64_t V_ON_DEVICE = 29;  ///< Starts or stops the acquisition in the camera itself.
// A marker and not a factor, so it has to be recognised before any arithmetic with the scale.
inline constexpr std::int64_t V_FIT_BUFFER = -1; ///< A grab scale that fits the image to the buffer.
inline constexpr std::int64_t V_SOFTWARE = 0x10000;
// Shares its bit with V_CH12, as V_CHROMINANCE does with V_CH11, so these can't be combined with
// channels in one value.
inline constexpr std::int64_t V_LUMINANCE = 0x20000;
inline constexpr std::int64_t V_CHROMINANCE = 0x40000;

// Input filters and interpolation modes.
inline constexpr std::int64_t V_BYPASS = 0;
// The two low-pass filters are 1 and 2, and V_BYPASS is 0, which no bit test can find; compare it
// for equality.
inline constexpr std::int64_t V_LOW_PASS_0 = 1;
inline constexpr std::int64_t V_LOW_PASS_1 = 2;
inline constexpr std::int64_t V_BILINEAR = 0x8;
inline constexpr std::int64_t V_BICUBIC = 0x10;
inline constexpr std::int64_t V_AVERAGE = 0x20;
inline constexpr std::int64_t V_NEAREST_NEIGHBOR = 0x40;
inline constexpr std::int64_t V_FAST = 0x2000;
inline constexpr std::int64_t V_AUTOMATIC = 0x20000;
// 0x40 | 0x2000 gives 0x2040. V_FAST is an option on top of a mode, so code that looks for the
// mode alone has to clear that bit first.
inline constexpr std::int64_t V_NEAREST_NEIGHBOR_V_FAST = V_NEAREST_NEIGHBOR | V_FAST;

// Deinterlacing: a method plus an option.
inline constexpr std::int64_t V_BOB_METHOD = 0x4;
inline constexpr std::int64_t V_MADI_METHOD = 0x8;
inline constexpr std::int64_t V_ANTIALIASING = 0x1000;
inline constexpr std::int64_t V_DITHERING = 0x2000;
// 0x4 | 0x1000 gives 0x1004. The method and the option use separate bits, so each can be tested on
// its own. The numbers overlap the interpolation modes: 0x8 is V_MADI_METHOD here and V_BILINEAR
// there.
inline constexpr std::int64_t V_BOB_METHOD_V_ANTIALIASING = V_BOB_METHOD | V_ANTIALIASING;
inline constexpr std::int64_t V_BOB_METHOD_V_DITHERING = V_BOB_METHOD | V_DITHERING;
inline constexpr std::int64_t V_MADI_METHOD_V_ANTIALIASING = V_MADI_METHOD | V_ANTIALIASING;
inline constexpr std::int64_t V_MADI_METHOD_V_DITHERING = V_MADI_METHOD | V_DITHERING;

// Hook types, besides V_CAMERA_PRESENT. The first, V_GRAB_END and V_GRAB_FRAME_START are the flags of a grab wait.
inline constexpr std::int64_t V_GRAB_NEXT_FRAME = 1;
// Hook types are numbers and not flags: 3 and 5 both contain the bit of V_GRAB_NEXT_FRAME.
// V_UNHOOK may come on top, giving 0x4000003 for this one, so clear it before comparing.
inline constexpr std::int64_t V_GRAB_END = 3;
inline constexpr std::int64_t V_GRAB_START = 4;
inline constexpr std::int64_t V_GRAB_FRAME_START = 5;
inline constexpr std::int64_t V_GRAB_FIELD_END_ODD = 6;
inline constexpr std::int64_t V_GRAB_FIELD_END_EVEN = 7;
inline constexpr std::int64_t V_GRAB_HOOK_13 = 13;
inline constexpr std::int64_t V_FEATURE_CHANGE = 0x1A;
// The two variants keep 0x1A in the low bits and add one high bit, 0x1000000 or 0x40000000.
// Neither is the V_UNHOOK bit, so that modifier still fits on all three.
inline constexpr std::int64_t V_FEATURE_CHANGE_BY_CLIENT = 0x100001A;
inline constexpr std::int64_t V_FEATURE_CHANGE_ALL = 0x4000001A;

// What the hook-information call tells about an event, besides the types of a modified buffer.
inline constexpr std::int64_t V_TIME_STAMP = 64;
inline constexpr std::int64_t V_TIME_STAMP_2 = 66;
inline constexpr std::int64_t V_CORRUPTED_FRAME = 6923;
inline constexpr std::int64_t V_EVENT_OBJECT = 0x20000;
inline constexpr std::int64_t V_EVENT_OBJECT_2 = 0x160000;
inline constexpr std::int64_t V_EVENT_SOURCE = 0x1C0000;
inline constexpr std::int64_t V_EVENT_RECORD = 0x1D0000;
// The same bit is part of V_BUFFER_ID, 0x40160000, and of the other types for a modified buffer.
// Finding it in a requested type therefore says nothing about a refusal.
inline constexpr std::int64_t V_HOOK_INFO_NOT_AVAILABLE = 0x40000000; ///< The flag that comes with a refusal.

// Operations of grab-and-process.
inline constexpr std::int64_t V_WAIT = 0x1; ///< With V_STOP: lets the queued grabs finish.
inline constexpr std::int64_t V_START = 0x2;
// Stopping after the queued grabs is V_STOP | V_WAIT, which is 5.
inline constexpr std::int64_t V_STOP = 0x4;
inline constexpr std::int64_t V_SEQUENCE = 0x8;
inline constexpr std::int64_t V_FRAME_COUNT_SHIFT = 5; ///< The frame count lies above the operation's bits.
// Fills 27 bits, which with the shift of 5 reach exactly to bit 31. The largest real count is one
// less, 0x7FFFFFE.
inline constexpr std::int64_t V_FRAME_COUNT_UNLIMITED = 0x7FFFFFF;
inline constexpr std::int64_t V_TRIGGER_FOR_FIRST_GRAB =
    0x10; ///< An operation flag, beside V_SYNCHRONOUS or V_ASYNCHRONOUS.

/// Added to V_SEQUENCE, or to V_START with V_TRIGGER_FOR_FIRST_GRAB: the number of frames.
constexpr std::int64_t V_COUNT(std::int64_t frames) {
    // Ten frames give 320, or 0x140, and with V_SEQUENCE 0x148. Shifting that right by 5 returns
    // 10, and the low five bits return 8. A count of 0 adds nothing to the operation. The argument
    // must not be negative, and the range is left to the caller.
    return frames << V_FRAME_COUNT_SHIFT;
}

// The names of the stock data formats.
inline constexpr wchar_t V_NTSC[] = L"V_NTSC";
// V_NTSC is the beginning of this name, so a comparison must cover the whole text with its
// terminator. Compare the characters and not the addresses, since a name that a caller built
// itself lies elsewhere in memory.
inline constexpr wchar_t V_NTSC_RGB[] = L"V_NTSC_RGB";
inline constexpr wchar_t V_NTSC_YC[] = L"V_NTSC_YC";
inline constexpr wchar_t V_PAL[] = L"V_PAL";
inline constexpr wchar_t V_PAL_RGB[] = L"V_PAL_RGB";
inline constexpr wchar_t V_PAL_YC[] = L"V_PAL_YC";
