// The digitizer controls that wait for grabs or involve the kernel driver. Plain settings are in digitizersettings.cpp.

#include "driver/board/digitizersettings.h"
#include "driver/board/digitizertypes.h"
#include "driver/board/scaler/colorspace.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/kernel/digitizerrecords.h"
#include "driver/kernel/pixellayout.h"
#include "foundation/clog.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>

namespace {

// Carries out one control on one digitizer. DigitizerControl finds the record, strips the flags
// from the type, takes lock 0 unless the call is an abort or a fired trigger, and hands over to a
// DigitizerController. Its Apply tries stored settings first, then the types that carry extra
// bits, then single types; what is left goes to the kernel driver and, if that does not know it,
// to ControlDigitizer. Changes that affect running grabs wait for them first, and a new data
// format also rebuilds the grab memory. Results are reported through the thread's error, since the
// call itself returns kSuccess.
constexpr std::uint32_t kTraceControl = 129;

// Travels in the control type. It is removed before the type is compared with anything, and
// SetColorConversion adds it again to what it sends.
constexpr std::int64_t kPassThroughFlag = std::int64_t{1} << 59;
// Part of a V_CHANNEL type that Apply moves into the channel number: type V_CHANNEL | 0x1000 with
// value 2 selects channel 0x1002.
constexpr std::int64_t kChannelKindBits = 0x3000;
constexpr std::int64_t kGainComponents[] = {V_CH0, V_CH1, V_CH2};
constexpr std::int64_t kAllGainComponents = V_CH0 | V_CH1 | V_CH2;
constexpr std::int64_t kFireTrigger = 1;

/// Types that this board refuses to set, although it lets them be inquired.
bool IsRefusedControlType(std::int64_t type) {
    constexpr std::int64_t kFirst = 69556;
    constexpr std::int64_t kLast = 69559;
    return IsRefusedDigitizerType(type) || (type >= kFirst && type <= kLast);
}

std::optional<ColorMatrix> ReadColorMatrix(HostId buffer) {
    constexpr std::int64_t kCoefficientBits = 64;
    const auto inquire = [buffer](std::int64_t type) { return HostBufferInquire(buffer, type, nullptr); };
    ColorMatrix matrix;
    // A larger buffer is accepted and only its first elements are used; a smaller one, or one
    // whose elements are not 64 bits wide, gives no matrix.
    const std::int64_t count = inquire(V_SIZE_X) * inquire(V_SIZE_Y);
    if (count < std::ssize(matrix) || inquire(V_SIZE_BIT) != kCoefficientBits)
        return std::nullopt;
    // HostBufferGet is given no size, so there must be room for every band: a buffer of 4 by 3
    // with 3 bands needs 36 elements. A band count of 0 is taken as 1.
    std::vector<double> elements(count * std::max<std::int64_t>(inquire(V_SIZE_BAND), 1));
    HostBufferGet(buffer, elements.data());
    std::copy_n(elements.begin(), matrix.size(), matrix.begin());
    return matrix;
}

// Plain V_PACKED_V_YUV16 counts as the YUYV order. An empty result makes SetSourceDataFormat
// refuse the format.
std::optional<std::uint32_t> PixelCodeOfDataFormat(std::int64_t format) {
    switch (format) {
    case V_PACKED_V_BGR32:
        return kPixelCodeBgr32;
    case V_PACKED_V_YUV16:
    case V_PACKED_V_YUV16_YUYV:
        return kPixelCodeYuyv;
    case V_PACKED_V_YUV16_UYVY:
        return kPixelCodeUyvy;
    default:
        return std::nullopt;
    }
}

} // namespace

/// One control of one digitizer, under the caller's hold of its lock 0. Failures go straight to the thread.
class VDHwSpecSystem::DigitizerController {
public:
    // Keeps references only, so it must not outlive the call that made it. The guard may arrive
    // unlocked, as it does for an abort or a fired trigger.
    DigitizerController(VDHwSpecSystem& system, VDHwSpecDigitizerInfo& digitizer, DigitizerGuard& digitizerLock,
                        VDDriverThreadContext& thread)
        : system_(system), digitizer_(digitizer), properties_(digitizer.Properties()), digitizerLock_(digitizerLock),
          thread_(thread) {}

    void Apply(std::int64_t type, TypedValue value, bool passThrough);

private:
    // Records InvalidControlValue when the condition fails and returns the condition, so a caller
    // can test and leave in one line.
    bool Require(bool valid) {
        if (!valid)
            thread_.SetError(errors::InvalidControlValue);
        return valid;
    }
    bool Send(std::int64_t type, std::int64_t value) {
        return !system_.SendDigitizerControl(digitizer_.Request(), type, value, thread_).HasError();
    }

    void ApplySingleType(std::int64_t type, TypedValue value);
    void SetScale(std::int64_t type, double scale);
    void SetFieldCount(std::int64_t count);
    void SetStartMode(std::int64_t mode);
    void SetInputGain(std::int64_t components, std::int64_t gain);
    void SetColorConversion(std::int64_t kind, HostId coefficients, bool passThrough);
    void SetSourceDataFormat(std::int64_t format);
    bool RebuildGrabMemory(std::int64_t format);
    void SetDeinterlacing(std::int64_t setting);
    void PassOn(std::int64_t type, TypedValue value);

    VDHwSpecSystem& system_;
    VDHwSpecDigitizerInfo& digitizer_;
    CHwSpecDigProperties& properties_;
    DigitizerGuard& digitizerLock_;
    VDDriverThreadContext& thread_;
};

std::int64_t VDHwSpecSystem::DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                              VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    Trace(TraceSwitch::Digitizers, *this, kTraceControl, {Tag("Cntr"), type}, {Tag("Val"), value.ToInt64()});
    // Looks at the type while its flags are still in it; they are removed just below.
    if (const CError error = CheckTargetFlags(type); error.HasError()) {
        thread.SetError(error);
        return kSuccess;
    }
    const bool passThrough = (type & kPassThroughFlag) != 0;
    type &= ~(V_BOARD | kPassThroughFlag);

    // An abort or a trigger must get through while another thread holds the lock and waits for a grab.
    const bool trigger =
        (type == V_GRAB_TRIGGER_STATE || type == V_GRAB_TRIGGER_SOFTWARE) && value.ToInt64() == kFireTrigger;
    // Made unlocked, then locked only where waiting is acceptable. A trigger type with the value 1
    // goes through at once, while any other value is a setting and waits for the lock. The guard
    // is declared after the record, so it unlocks before the record can be released.
    DigitizerGuard guard(record->FirstLock(), std::defer_lock);
    if (type != V_GRAB_ABORT && !trigger)
        guard.lock();
    DigitizerController(*this, *record, guard, thread).Apply(type, value, passThrough);
    return kSuccess;
}

// The order of the tests matters, since the first match ends the chain. A refused type never
// reaches the stored settings. StoreDigitizerSetting claims a type by returning a result, even a
// successful one, and leaves it to the later tests by returning none.
void VDHwSpecSystem::DigitizerController::Apply(std::int64_t type, TypedValue value, bool passThrough) {
    const std::int64_t index = digitizer_.GetProperty01();
    // The integer form serves most types; scales and reference levels take the double from the
    // value itself, so that fractions survive. For a channel, V_DEFAULT is passed on unchanged,
    // because adding kind bits would turn it into another number.
    const std::int64_t number = value.ToInt64();
    if (IsRefusedControlType(type))
        thread_.SetError(errors::ControlTypeNotSupported);
    else if (const std::optional<CError> outcome = StoreDigitizerSetting(digitizer_, type, value))
        thread_.SetError(*outcome);
    else if (IsColorConversionType(type))
        SetColorConversion(type - V_COLOR_CONVERSION, number, passThrough);
    else if ((type & ~kAllGainComponents) == V_GRAB_INPUT_GAIN && properties_.signalType == kSignalTypeThreeGains)
        SetInputGain(type & kAllGainComponents, number);
    else if (IsInputLevelType(type) || IsPictureLevelType(type))
        system_.DigitizerReference(index, type, value.ToDouble(), thread_);
    else if ((type & ~kChannelKindBits) == V_CHANNEL)
        system_.DigitizerChannel(index, number == V_DEFAULT ? number : number | (type & kChannelKindBits), thread_);
    else
        ApplySingleType(type, value);
}

void VDHwSpecSystem::DigitizerController::ApplySingleType(std::int64_t type, TypedValue value) {
    const std::int64_t number = value.ToInt64();
    switch (type) {
    // Runs without lock 0, unlike the other cases here apart from a fired trigger.
    case V_GRAB_ABORT:
        return system_.AbortGrabs(digitizer_, number, thread_);
    case V_GRAB_SCALE:
    case V_GRAB_SCALE_X:
    case V_GRAB_SCALE_Y:
        return SetScale(type, value.ToDouble());
    case V_GRAB_FIELD_NUM:
        return SetFieldCount(number);
    case V_GRAB_START_MODE:
        return SetStartMode(number);
    case V_SOURCE_DATA_FORMAT:
        return SetSourceDataFormat(number);
    case V_HARDWARE_DEINTERLACING:
        return SetDeinterlacing(number);
    case V_STAMP_TIME_IN_BUFFER:
        Send(type, number);
        properties_.stampFrames = number;
        return;
    // Another name for firing: it is sent on as V_GRAB_TRIGGER_STATE with the value 1, and any
    // other value is invalid.
    case V_GRAB_TRIGGER_SOFTWARE:
        if (Require(number == kFireTrigger))
            PassOn(V_GRAB_TRIGGER_STATE, value);
        return;
    // Firing is an event, so it leaves the remembered trigger state alone. Other values are
    // remembered, and both kinds are passed on.
    case V_GRAB_TRIGGER_STATE:
        if (number != kFireTrigger)
            digitizer_.SetGrabTriggerState(number);
        return PassOn(type, value);
    default:
        return PassOn(type, value);
    }
}

void VDHwSpecSystem::DigitizerController::SetScale(std::int64_t type, double scale) {
    // Checked before the wait, so a bad scale is refused without holding up the caller.
    if (!Require(scale == V_FIT_BUFFER || IsSupportedScale(scale)))
        return;
    system_.WaitForPendingGrabs(digitizer_, thread_);
    // V_GRAB_SCALE is neither the X nor the Y type, so it passes both tests and sets both scales.
    if (type != V_GRAB_SCALE_Y)
        properties_.scaleX = scale;
    if (type != V_GRAB_SCALE_X)
        properties_.scaleY = scale;
}

void VDHwSpecSystem::DigitizerController::SetFieldCount(std::int64_t count) {
    // The upper limit as well as the default: an interlaced input takes 1 or 2 and defaults to 2,
    // any other takes only 1, so a count of 2 is refused there.
    const std::int64_t fieldsPerFrame = properties_.IsInterlaced() ? 2 : 1;
    if (!Require(count == V_DEFAULT || (count >= 1 && count <= fieldsPerFrame)))
        return;
    // Without interlacing the only possible count is 1, so there is no change that a running grab
    // could notice.
    if (properties_.IsInterlaced())
        system_.WaitForPendingGrabs(digitizer_, thread_);
    properties_.fieldCount = count == V_DEFAULT ? fieldsPerFrame : count;
}

void VDHwSpecSystem::DigitizerController::SetStartMode(std::int64_t mode) {
    // The mode is changed with the input stopped. The input is started again even if the kernel
    // refuses the mode, and the record takes the mode only when it was accepted.
    system_.ControlDigitizerRequest(digitizer_.Request(), kInputStop, thread_);
    if (Send(V_GRAB_START_MODE, mode))
        digitizer_.SetGrabStartMode(mode);
    system_.ControlDigitizerRequest(digitizer_.Request(), kInputStart, thread_);
}

void VDHwSpecSystem::DigitizerController::SetInputGain(std::int64_t components, std::int64_t gain) {
    // No component bits means all three: V_CH0 | V_CH2 sends two controls and skips V_CH1, while 0
    // sends three. The first refusal ends the loop, and gains already sent stay set.
    for (const std::int64_t component : kGainComponents) {
        if ((components == 0 || (components & component) != 0) && !Send(V_GRAB_INPUT_GAIN | component, gain))
            return;
    }
}

void VDHwSpecSystem::DigitizerController::SetColorConversion(std::int64_t kind, HostId coefficients, bool passThrough) {
    if (coefficients == V_DEFAULT) {
        properties_.colorConversionEnabled = false;
    } else {
        // The buffer is judged before the kind, so when both are wrong the caller sees
        // InvalidControlValue.
        const std::optional<ColorMatrix> matrix = ReadColorMatrix(coefficients);
        if (!Require(matrix.has_value()))
            return;
        if (!IsColorConversionKind(kind))
            return thread_.SetError(errors::InvalidConversionType);
        if (!ColorSpaceMatrixToRegisters(properties_, *matrix, kind))
            return thread_.SetError(errors::CoefficientOverflow);
    }
    // Pass-through is requested either by the flag on this call or by the digitizer's own setting.
    passThrough = passThrough || digitizer_.GetProperty4775() == kControl4775PassThrough;
    // The kernel gets the buffer's identifier, or V_DEFAULT, as the value. The kind is not part of
    // the type sent; it was used for the registers above.
    Send(V_COLOR_CONVERSION | (passThrough ? kPassThroughFlag : 0), coefficients);
}

void VDHwSpecSystem::DigitizerController::SetSourceDataFormat(std::int64_t format) {
    // V_DEFAULT depends on the device: YUYV from V_DEV2 upwards, BGR32 below.
    if (format == V_DEFAULT)
        format = properties_.deviceNumber >= V_DEV2 ? V_PACKED_V_YUV16_YUYV : V_PACKED_V_BGR32;
    const std::optional<std::uint32_t> pixelCode = PixelCodeOfDataFormat(format);
    // An unknown format, or a source whose format cannot change, is an error. Asking for the
    // current format is not: it returns before any grab is disturbed.
    if (!Require(pixelCode && properties_.sourceFormatChangeable != 0) || format == properties_.sourceDataFormat)
        return;

    // From here on there must be no early return, since the grab paused here is resumed only at
    // the end, after success and failure alike.
    const std::int64_t paused = system_.PauseContinuousGrab(digitizer_, thread_);
    system_.WaitForPendingGrabs(digitizer_, thread_);
    const std::int64_t oldPixelCode = properties_.pixelCode;
    // Noted before the rebuild releases the memory, because afterwards a digitizer that never had
    // any would look the same.
    const bool hadGrabMemory = properties_.surfaces.allocated;
    properties_.SetGrabPixelFormat(*pixelCode);
    if (!RebuildGrabMemory(format)) {
        // Otherwise the digitizer could not grab any more, and a second try would find nothing to change.
        properties_.SetGrabPixelFormat(oldPixelCode);
        if (hadGrabMemory)
            RebuildGrabMemory(properties_.sourceDataFormat);
    }
    system_.ResumeContinuousGrab(digitizer_, paused, thread_);
}

bool VDHwSpecSystem::DigitizerController::RebuildGrabMemory(std::int64_t format) {
    // Stops at the first failure. The old memory is already gone if the kernel refuses the format,
    // which is why the caller then rebuilds with the old one.
    return !system_.ReleaseGrabResources(digitizer_, thread_).HasError() && Send(V_SOURCE_DATA_FORMAT, format) &&
           !system_.AllocGrabResources(digitizer_, system_.deviceIndex_, thread_).HasError();
}

void VDHwSpecSystem::DigitizerController::SetDeinterlacing(std::int64_t setting) {
    system_.WaitForPendingGrabs(digitizer_, thread_);
    properties_.deinterlacingAntiAliasing = (setting & V_ANTIALIASING) != 0;
    properties_.deinterlacingDithering = (setting & V_DITHERING) != 0;
    // V_DEFAULT and V_DISABLE both switch deinterlacing off and are the only settings accepted in
    // field update mode. Otherwise a method bit is required, and Bob wins if both are given.
    if (setting == V_DEFAULT || setting == V_DISABLE)
        properties_.deinterlacingMethod = kDeinterlaceOff;
    else if (properties_.fieldUpdateMode != 0)
        thread_.SetError(errors::InFieldUpdateMode);
    else if (Require((setting & (V_BOB_METHOD | V_MADI_METHOD)) != 0))
        properties_.deinterlacingMethod = (setting & V_BOB_METHOD) != 0 ? kDeinterlaceBob : kDeinterlaceMadi;
    // The branches above report only through the thread, so this is how a refused setting is kept
    // from changing the data format.
    if (thread_.HasError())
        return;

    // The deinterlacer works on YUV.
    const bool needsYuv =
        properties_.pixelLayout == kLayoutBgr32 && properties_.IsDeinterlacing() && properties_.IsInterlaced();
    const std::int64_t format = needsYuv ? V_PACKED_V_YUV16 : properties_.defaultSourceDataFormat;
    if (format != properties_.sourceDataFormat)
        SetSourceDataFormat(format);
}

/// Offers the type to the kernel driver, and what that does not know to the classes below.
void VDHwSpecSystem::DigitizerController::PassOn(std::int64_t type, TypedValue value) {
    // With an error already pending, the classes below are not asked, because their answer could
    // not be told apart from it.
    const bool hadError = thread_.HasError();
    const CError error = system_.SendDigitizerControl(digitizer_.Request(), type, value.ToInt64(), thread_);
    // Only a quiet error means that the kernel does not know the type. Success and real failures
    // end here.
    if (!error.IsQuiet() || hadError)
        return;

    // The classes below answer by the thread's error, so the kernel's refusal must not be pending while they run.
    ThreadError notHandled = thread_.TakeError();
    // Anything but 0 means handled. The lock guard goes along with the call, in whatever state it
    // arrived.
    if (system_.ControlDigitizer(digitizer_.GetProperty01(), type, value, digitizerLock_, thread_) != 0) {
        thread_.ClearError();
        return;
    }
    // Many types that they handle answer 0 even when they succeed: the refusal stands only where they refused too.
    const ThreadError& below = thread_.Error();
    // With an answer of 0 there are three outcomes: no error counts as success, InvalidControlType
    // brings the kernel's refusal back, and any other error from below stands as it is.
    if (ErrorId(below.code, below.subCodes[0]) == errors::InvalidControlType)
        thread_.RestoreError(std::move(notHandled));
}
