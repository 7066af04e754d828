// The last link of the digitizer control and inquire chains.

#include "driver/command/kernelrequest.h"
#include "driver/framework/cdigprocesshdler.h"
#include "driver/framework/continuousgrablibrary.h"
#include "driver/framework/typerange.h"
#include "driver/framework/unnamedtypes.h"
#include "driver/framework/vddevicesystem.h"

namespace {

// Sets and reports the state of one digitizer. A control is checked and written by ApplyControl,
// whose three outcomes become success, an invalid value or an unknown type. An inquire looks first
// at the live state of the bridge, the process handler and the kernel, then at the stored
// settings, the fixed answers, the real-valued answers and last the format string. An empty
// optional passes the type on to the next of these, so the first one that knows a type decides its
// answer.
constexpr std::int64_t kSizeModifier = 0x20000000000;

// These answers are the same for every digitizer. FindFixedAnswer reaches them only after the two
// range tables below.
constexpr FixedAnswer kFixedAnswers[] = {
    {V_SOURCE_NUMBER_OF_FRAMES, V_INFINITE},
    {V_CHANNEL, V_CH0},
    {kType8096, V_CH0},
    {V_CHANNEL_SYNC, V_CH0},
    {kType4801, V_DEFAULT},
    {kType6750, 4},
    {kType6751, 8},
};
constexpr TypeRange kAnswerOne[] = {
    V_CHANNEL_NUM, V_SCAN_MODE, kType4068, kType4227, kType4427, {kType5950, kType5999},
};
constexpr TypeRange kAnswerZero[] = {
    V_SIGN,
    V_GENICAM_AVAILABLE,
    kType1081,
    V_SOURCE_OFFSET_X,
    V_SOURCE_OFFSET_Y,
    V_GRAB_TRIGGER_SOURCE,
    {kType4062, kType4065},
    {kType4069, kType4070},
    kType4226,
    kType4364,
    kType4374,
    {kType4453, kType4458},
    {kType4465, kType4467},
    {kType5900, kType5949},
    V_SOURCE_DATA_FORMAT,
    kTypeA400110C,
    kTypeA800110C,
};

// An inquire about one component of a frame that has several carries the component above the type's own 16 bits.
constexpr int kComponentShift = 16;
constexpr TypeRange kComponents{0x40, 0x5F};
constexpr TypeRange kUnsupportedComponentTypes[] = {V_SIZE_BAND, V_TYPE, V_SIZE_X, V_SIZE_Y, kType6766};

/// The type without its component, or 0 when it carries none.
std::int64_t ComponentType(std::int64_t type) {
    // For 0x410123 the upper part is 0x41, which lies within kComponents, so the result is 0x0123.
    // A plain 0x0123 has an upper part of 0 and gives 0, as does a type with further bits above
    // the component.
    return kComponents.Contains(type >> kComponentShift) ? type & ((1 << kComponentShift) - 1) : 0;
}

bool IsSwitchValue(std::int64_t value) {
    return value == V_ENABLE || value == V_DISABLE || value == V_DEFAULT;
}

/// A switch that is on by default. Returns false, and changes nothing, for any other value.
template <typename Setting>
bool SetSwitch(Setting& setting, std::int64_t value) {
    if (IsSwitchValue(value)) {
        // V_DEFAULT is resolved before it is stored, so a later inquire reports V_ENABLE or
        // V_DISABLE and not V_DEFAULT.
        setting = value == V_DEFAULT ? V_ENABLE : value;
    }
    return IsSwitchValue(value);
}

/// A switch that also takes 0.
bool SetSwitchOrZero(std::int64_t& setting, std::int64_t value, std::int64_t defaultValue) {
    // A 0 is stored as it is, apart from V_DISABLE. What V_DEFAULT stands for is the caller's
    // choice: V_ENABLE for most of these controls, but V_DISABLE for kType4375.
    const bool valid = IsSwitchValue(value) || value == 0;
    if (valid) {
        setting = value == V_DEFAULT ? defaultValue : value;
    }
    return valid;
}

// The value is evaluated before the check, even when it is then refused, so it must be an
// expression without side effects.
template <typename Setting, typename Value>
bool SetIf(bool valid, Setting& setting, Value value) {
    if (valid) {
        setting = value;
    }
    return valid;
}

/// Returns whether the value is valid, or nothing for an unknown type.
std::optional<bool> ApplyControl(VDDigitizerInfo& digitizer, std::int64_t type, std::int64_t value) {
    CDigProperties& settings = digitizer.Properties();
    switch (type) {
    case V_HOST_ID:
        digitizer.SetProperty02(value);
        return true;
    case kType2034:
        return SetSwitchOrZero(settings.control2034, value, V_ENABLE);
    case V_GRAB_CONTINUOUS_END_TRIGGER:
        // Here V_DEFAULT is stored unresolved, because its meaning depends on the trigger in force
        // when somebody asks. InquireDigitizerState works it out at that time.
        return SetIf(IsSwitchValue(value), settings.continuousEndTrigger, value);
    case V_LAST_GRAB_IN_TRUE_BUFFER:
        return SetSwitchOrZero(settings.lastGrabInTrueBuffer, value, V_ENABLE);
    case kType2071:
        return SetSwitchOrZero(settings.control2071, value, V_ENABLE);
    case V_GRAB_END_SIGNAL:
        // The switch is kept inverted: V_DISABLE stores true, while V_ENABLE and V_DEFAULT store
        // false. InquireSetting turns it back.
        return SetIf(IsSwitchValue(value), digitizer.Properties().grabEndSuppressed, value == V_DISABLE);
    case kType4331:
        return SetIf(IsSwitchValue(value), digitizer.Properties().control4331Disabled, value == V_DISABLE);
    case kType4372:
        return SetSwitch(digitizer.control4372, value);
    case kType4375:
        return SetSwitchOrZero(settings.control4375, value, V_DISABLE);
    case kType4376:
        return SetIf(value >= 0, settings.control4376, value);
    // The value is accepted and not kept; an inquire of this type gives the fixed V_DEFAULT.
    case kType4801:
        return true;
    case V_PROCESS_GRAB_MONITOR:
        return SetSwitch(digitizer.grabMonitor, value);
    case V_PROCESS_TIMEOUT:
        // A timeout must be positive, and V_INFINITE is let through whatever its sign. The default
        // is to wait without limit.
        if (value <= 0 && value != V_INFINITE) {
            return false;
        }
        digitizer.SetProcessTimeout(value == V_DEFAULT ? V_INFINITE : value);
        return true;
    case V_CORRUPTED_FRAME_ERROR:
        return SetSwitch(settings.corruptedFrameError, value);
    default:
        // Empty, not false: DigitizerControl reports an unknown type and a bad value as different
        // errors.
        return std::nullopt;
    }
}

struct StoredSetting {
    std::int64_t type;
    std::int64_t CDigProperties::*field;
};
// Aliases share a field: V_TYPE answers with the bit depth alone, and the sizes are found with or
// without kSizeModifier. A setting needs a row here, or a case in InquireSetting, before it can be
// read back.
constexpr StoredSetting kStoredSettings[] = {
    {kType17, &CDigProperties::inquire17},
    {V_SIZE_BAND, &CDigProperties::sizeBand},
    {V_SIZE_BAND_LUT, &CDigProperties::sizeBandLut},
    {V_SIZE_BIT, &CDigProperties::sizeBit},
    {V_TYPE, &CDigProperties::sizeBit},
    {V_NUMBER, &CDigProperties::deviceNumber},
    {V_INIT_FLAG, &CDigProperties::initFlag},
    {V_EXTENDED_INIT_FLAG, &CDigProperties::initFlag},
    {V_DIG_INQUIRE_1102, &CDigProperties::inquire1102},
    {V_SIZE_X, &CDigProperties::sizeX},
    {V_SIZE_X | kSizeModifier, &CDigProperties::sizeX},
    {V_SOURCE_SIZE_X, &CDigProperties::sizeX},
    {V_SIZE_Y, &CDigProperties::sizeY},
    {V_SIZE_Y | kSizeModifier, &CDigProperties::sizeY},
    {V_SOURCE_SIZE_Y, &CDigProperties::sizeY},
    {kType2034, &CDigProperties::control2034},
    {V_LAST_GRAB_IN_TRUE_BUFFER, &CDigProperties::lastGrabInTrueBuffer},
    {kType2071, &CDigProperties::control2071},
    {V_GRAB_MODE, &CDigProperties::grabMode},
    {V_DIG_INQUIRE_4017, &CDigProperties::inquire4017},
    {V_GRAB_FIELD_NUM, &CDigProperties::fieldCount},
    {kType4375, &CDigProperties::control4375},
    {kType4376, &CDigProperties::control4376},
    {V_CORRUPTED_FRAME_ERROR, &CDigProperties::corruptedFrameError},
};

std::optional<std::int64_t> FindFixedAnswer(std::int64_t type) {
    if (IsAmong(type, kAnswerOne)) {
        return 1;
    }
    // A component's data format is answered with 0 like that of the whole frame, whichever
    // component is asked about.
    if (IsAmong(type, kAnswerZero) || ComponentType(type) == V_SOURCE_DATA_FORMAT) {
        return 0;
    }
    return FindAnswer(type, kFixedAnswers);
}

std::optional<std::int64_t> InquireSetting(const VDDigitizerInfo& digitizer, std::int64_t type) {
    switch (type) {
    case V_GRAB_PERIOD:
        return digitizer.GetGrabPeriod();
    case V_GRAB_END_SIGNAL:
        return digitizer.Properties().grabEndSuppressed ? V_DISABLE : V_ENABLE;
    case kType4331:
        return digitizer.Properties().control4331Disabled ? V_DISABLE : V_ENABLE;
    case kType4372:
        return digitizer.control4372.load();
    case V_PROCESS_GRAB_MONITOR:
        return digitizer.grabMonitor.load();
    case V_PROCESS_TIMEOUT:
        return digitizer.GetProcessTimeout();
    case V_STRING_SIZE | V_FORMAT:
        // The size counts the terminating null, to match what an inquire of V_FORMAT copies: a
        // format name of 7 characters needs room for 8.
        return std::ssize(digitizer.DataFormat()) + 1;
    default:
        const auto stored = std::ranges::find(kStoredSettings, type, &StoredSetting::type);
        // The stored settings come before the fixed answers, so a type found in both would be
        // answered from the record.
        return stored != std::end(kStoredSettings) ? digitizer.Properties().*stored->field : FindFixedAnswer(type);
    }
}

double FrameRate(const ProcessCounters& counters) {
    const double ticks = static_cast<double>(counters.lastTimeStamp - counters.firstTimeStamp);
    // Without two different time stamps, or without a clock frequency, there is no elapsed time to
    // divide by, and the rate is 0.
    if (ticks == 0.0 || counters.frequency == 0) {
        return 0.0;
    }
    // Ticks over frequency is the time in seconds: 30 frames over 2000 ticks at a frequency of
    // 1000 took 2 seconds, which gives 15 frames per second.
    return static_cast<double>(counters.rateFrameCount) / (ticks / static_cast<double>(counters.frequency));
}

/// `question` is where the caller of some types has put the value that it asks about.
std::optional<double> InquireDouble(const VDDigitizerInfo& digitizer, std::int64_t type, const void* question) {
    switch (type) {
    case V_GRAB_SCALE_X:
        return digitizer.Properties().scaleX;
    case V_GRAB_SCALE_Y:
        return digitizer.Properties().scaleY;
    // The divisor is the reciprocal of the stored scale: a scale of 0.25 is reported as 4.0.
    case V_GRAB_SCALE_X_DIVISOR:
        return 1.0 / digitizer.Properties().scaleX;
    case V_GRAB_SCALE_Y_DIVISOR:
        return 1.0 / digitizer.Properties().scaleY;
    case V_SELECTED_FRAME_RATE:
        return digitizer.GetGrabFrameRate();
    case V_PROCESS_FRAME_RATE:
        return FrameRate(digitizer.GetIndexedState());
    case V_GRAB_SCALE_X_SUPPORTED:
    case V_GRAB_SCALE_Y_SUPPORTED:
        // The caller must have put a double where the answer will go; it is read here and then
        // overwritten by the answer. Only a scale of exactly 1.0 is reported as supported.
        return question != nullptr && *static_cast<const double*>(question) == 1.0 ? 1.0 : 0.0;
    default:
        return std::nullopt;
    }
}

} // namespace

std::int64_t VDDeviceSystem::DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                              VDDriverThreadContext& thread) {
    if (const auto record = RequireDigitizer(digitizer, thread)) {
        // The value is turned into an integer before the type is looked at, so the controls here
        // see no fractions.
        const std::optional<bool> valid = ApplyControl(*record, type, value.ToInt64());
        if (!valid.has_value()) {
            // The field count can be inquired but not set, and this has an error of its own, apart
            // from that of an unknown type.
            thread.SetError(type == V_GRAB_FIELD_NUM ? errors::ControlTypeNotSupported : errors::InvalidControlType);
        } else if (!*valid) {
            thread.SetError(errors::InvalidControlValue);
        }
    }
    // The result follows the thread context, so an error that was already there on entry gives 0
    // even if the control was applied.
    return thread.HasError() ? 0 : kSuccess;
}

std::int64_t VDDeviceSystem::DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                              VDDriverThreadContext& thread) {
    const auto record = RequireDigitizer(digitizer, thread);
    return record != nullptr ? InquireDigitizerRecord(*record, type, result, thread) : kFailure;
}

std::int64_t VDDeviceSystem::InquireDigitizerRecord(VDDigitizerInfo& digitizer, std::int64_t type, void* result,
                                                    VDDriverThreadContext& thread) {
    // An integer answer may come with an error in the context, as when the kernel cannot be asked;
    // its 0 is stored all the same.
    if (const auto integer = InquireDigitizerState(digitizer, type, thread)) {
        StoreResult(result, *integer);
    } else if (const auto real = InquireDouble(digitizer, type, result)) {
        StoreResult(result, *real);
    } else if (type == V_FORMAT && result == nullptr) {
        thread.SetError(errors::NullPointer);
    } else if (type == V_FORMAT) {
        const std::wstring& format = digitizer.DataFormat();
        // The terminator is copied too. The caller's memory must hold as many characters as the
        // inquire of V_STRING_SIZE | V_FORMAT reports.
        std::copy_n(format.c_str(), format.size() + 1, static_cast<wchar_t*>(result));
    } else {
        thread.SetError(errors::InquireTypeNotSupported);
        // Both outcomes leave the error in the context. A listed type asked about a component
        // leaves the result untouched and returns kSuccess; any other gets a 0 and kFailure.
        if (!IsAmong(ComponentType(type), kUnsupportedComponentTypes)) {
            StoreResult(result, std::int64_t{0});
            return kFailure;
        }
    }
    return kSuccess;
}

std::optional<std::int64_t> VDDeviceSystem::InquireDigitizerState(VDDigitizerInfo& digitizer, std::int64_t type,
                                                                  VDDriverThreadContext& thread) {
    switch (type) {
    case V_GRAB_CONTINUOUS_END_TRIGGER:
        if (const std::int64_t setting = digitizer.Properties().continuousEndTrigger; setting != V_DEFAULT) {
            return setting;
        }
        return IsSoftwareTrigger(digitizer.GetProperty01(), thread) ? V_ENABLE : V_DISABLE;
    case V_CONTINUOUS_GRAB_SUPPORT: {
        const auto bridge = digitizer.GetContinuousGrabBridge(*this);
        return bridge ? bridge->InquireSupport() : 0;
    }
    case V_PROCESS_FRAME_COUNT:
        return digitizer.GetIndexedState().frameCount;
    case V_PROCESS_FRAME_MISSED:
        return digitizer.GetIndexedState().framesMissed;
    case V_PROCESS_FRAME_CORRUPTED:
        return digitizer.GetIndexedState().framesCorrupted;
    case V_DIG_PROCESS_IN_PROGRESS: {
        const auto handler = digitizer.ProcessHandler();
        // A handler stays with the digitizer between runs, so finding one does not mean that a run
        // is in progress.
        return handler && handler->IsRunning() ? V_YES : V_NO;
    }
    case V_PROCESS_TOTAL_BUFFER_NUM: {
        const auto handler = digitizer.ProcessHandler();
        return handler && handler->IsRunning() ? handler->BufferCount() : 0;
    }
    case V_PROCESS_PENDING_GRAB_NUM: {
        // This count is not kept in the record, so the kernel is asked each time. After an error
        // the returned number is replaced by 0.
        const auto count =
            KernelRequest::DigitizerInquireValue(DeviceHeader(), digitizer.Request().kernelHandle, thread);
        return thread.HasError() ? 0 : count;
    }
    default:
        return InquireSetting(digitizer, type);
    }
}

/// A trigger may come from a timer that has a trigger of its own, so the chain is followed to its start.
bool VDDeviceSystem::IsSoftwareTrigger(std::int64_t digitizer, VDDriverThreadContext& thread) {
    constexpr TypeRange kTimers{1, 4};
    constexpr std::int64_t kTimerState = 0x20000;
    constexpr std::int64_t kTimerTriggerSource = 0x20064;
    constexpr int kMaxTimers = 5;

    // The answer starts out with a fallback, which stands if DigitizerInquire stores nothing.
    const auto inquire = [&](std::int64_t type, std::int64_t answer) {
        DigitizerInquire(digitizer, type, &answer, thread);
        return answer;
    };
    std::int64_t state = inquire(V_GRAB_TRIGGER_STATE, V_DISABLE);
    // A disabled trigger has no source worth asking for; the 0 is outside the timers, so the loop
    // is not entered.
    std::int64_t source = state != V_DISABLE ? inquire(V_GRAB_TRIGGER_SOURCE, 0) : 0;
    // For timer 2 the state is asked with 0x20002 and the source with 0x20066. The limit ends the
    // walk when timers trigger one another in a circle; the source is then still a timer and the
    // result is false.
    for (int round = 0; round < kMaxTimers && state != V_DISABLE && kTimers.Contains(source); ++round) {
        state = inquire(kTimerState + source, V_DISABLE);
        source = inquire(kTimerTriggerSource + source, 0);
    }
    return state != V_DISABLE && source == V_SOFTWARE;
}
