// The digitizer inquiries that take an argument, answer a text or involve the kernel driver. Plain settings are in
// digitizersettings.cpp.

#include "driver/board/dcf/dcf.h"
#include "driver/board/digitizerrecord.h"
#include "driver/board/digitizersettings.h"
#include "driver/board/digitizertypes.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "driver/framework/unnamedtypes.h"
#include "foundation/clog.h"
#include "host/calls.h"
#include "host/constants.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

constexpr std::uint32_t kTraceInquire = 132;
// FrameRate takes video formats 1 to 12 as stock formats. 0 and numbers from 13 upward fall
// outside and go on to the kernel driver when no detected format is known.
constexpr std::int64_t kLastStockFormat = 12;

/// Types that this board refuses to answer, although some can be set.
bool IsRefusedInquireType(std::int64_t type) {
    constexpr std::int64_t kAlsoRefused[] = {5301, 5303};
    return IsRefusedDigitizerType(type) || IsInputLevelType(type) || std::ranges::count(kAlsoRefused, type) != 0;
}

/// Whether the caller expects a double, which the kernel driver answers as an integer.
bool AnswersDouble(std::int64_t type) {
    // Both ends of a range belong to it: 6699 answers a double, 6700 does not. The modifier bits
    // are taken off before the comparison, so a modified type falls in the same range as its plain
    // form.
    constexpr std::pair<std::int64_t, std::int64_t> kRanges[] = {{6000, 6699}, {133072, 134072}, {237568, 260096}};
    // The bits 0x80000 and 0x10000 can be set on kType6672 singly or together, and each of these
    // forms still answers a double.
    constexpr std::int64_t kSelectorsOf6672 = 0x90000;
    const std::int64_t plain = type & ~V_TYPE_MODIFIER_MASK;
    return std::ranges::any_of(kRanges,
                               [plain](auto range) { return plain >= range.first && plain <= range.second; }) ||
           (type & ~kSelectorsOf6672) == kType6672 || type == kType400000;
}

// The view points into the properties and is good only until the stored name changes. The length
// is bounded by the array, so a name that fills it without a terminator is not read past its end.
// An empty view stands for no detected format.
std::wstring_view DetectedFormatName(const CHwSpecDigProperties& properties) {
    const auto& name = properties.detectedFormatName;
    return {name.data(), wcsnlen(name.data(), name.size())};
}

// All of size, scan mode and allocation must match. When they do, new input settings can be
// applied without touching the grab memory.
bool HasGrabMemoryFor(const CHwSpecDigProperties& properties, const DetectedInputInfo& input) {
    return properties.surfaces.allocated && properties.sizeX == input.width && properties.sizeY == input.height &&
           properties.progressive == input.progressive;
}

} // namespace

/// One inquiry of one digitizer. It takes lock 0 only to change the grab memory. Failures go straight to the thread.
class VDHwSpecSystem::DigitizerInquirer {
public:
    // Lives for a single call. The result pointer must not be null, which DigitizerInquire checks
    // before it makes this object, because the methods below read and write through it unchecked.
    DigitizerInquirer(VDHwSpecSystem& system, VDHwSpecDigitizerInfo& digitizer, void* result,
                      VDDriverThreadContext& thread)
        : system_(system), digitizer_(digitizer), properties_(digitizer.Properties()), result_(result),
          thread_(thread) {}

    std::int64_t Answer(std::int64_t type);

private:
    /// For a few types the result carries an argument on entry.
    template <typename Value>
    Value Argument() const {
        // The bytes are copied because the result is an untyped pointer. An argument has to be
        // fetched before Write puts the answer in the same place.
        Value value;
        std::memcpy(&value, result_, sizeof(value));
        return value;
    }
    // Integers and doubles share the payload, and nothing in the result tells them apart. The
    // caller must read it as the kind that belongs to the type asked for.
    std::int64_t Write(TypedValue value) {
        std::memcpy(result_, &value.payload, sizeof(value.payload));
        return kSuccess;
    }
    std::int64_t WriteInteger(std::int64_t value) { return Write(TypedValue::FromInt64(value)); }
    std::int64_t WriteDouble(double value) { return Write(TypedValue::FromDouble(value)); }

    std::int64_t WriteFormatName(std::int64_t type);
    std::int64_t WriteColorCoefficients(HostId buffer);
    std::int64_t GrabPeriod();
    std::optional<std::int64_t> CameraPresent();
    void DetectInputAgain();
    double FrameRate();
    std::optional<std::int64_t> AskKernel(std::int64_t type, CError& error);
    // For callers to whom the kind of failure does not matter: they see it as an empty optional.
    std::optional<std::int64_t> AskKernel(std::int64_t type) {
        CError error;
        return AskKernel(type, error);
    }
    std::int64_t PassOn(std::int64_t type);

    VDHwSpecSystem& system_;
    VDHwSpecDigitizerInfo& digitizer_;
    CHwSpecDigProperties& properties_;
    void* const result_;
    VDDriverThreadContext& thread_;
};

// The return value is kSuccess even for a refused inquiry, and the result is then left untouched.
// A caller learns of the refusal from the error on the thread.
std::int64_t VDHwSpecSystem::DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                              VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    Trace(TraceSwitch::Digitizers, *this, kTraceInquire, {Tag("Inq"), type});

    // The target flags are checked while V_BOARD is still in the type. After that it has to go, or
    // none of the comparisons with plain type numbers would match.
    CError error = CheckTargetFlags(type);
    type &= ~V_BOARD;
    if (IsRefusedInquireType(type))
        error.SetError(errors::InquireTypeNotSupported);
    if (!result)
        error.SetError(errors::NullPointer);
    thread.SetError(error);
    return error.HasError() ? kSuccess : DigitizerInquirer(*this, *record, result, thread).Answer(type);
}

// The order matters: a type that ReadDigitizerSetting knows is answered there and does not reach
// the switch, and what no step here recognises is passed on to the kernel driver.
std::int64_t VDHwSpecSystem::DigitizerInquirer::Answer(std::int64_t type) {
    if (const std::optional<TypedValue> setting = ReadDigitizerSetting(digitizer_, type))
        return Write(*setting);
    // The result holds the id of a host buffer on entry. The coefficients go into that buffer and
    // the result itself is not written.
    if (IsColorConversionType(type))
        return WriteColorCoefficients(Argument<HostId>());
    switch (type) {
    case V_GRAB_SCALE_X_SUPPORTED:
    case V_GRAB_SCALE_Y_SUPPORTED:
        // The scale to be tested comes in as a double and is overwritten with 1.0 or 0.0.
        return WriteDouble(IsSupportedScale(Argument<double>()) ? 1.0 : 0.0);
    case V_FORMAT:
    case V_FORMAT | V_STRING_SIZE:
    case V_FORMAT_DETECTED:
    case V_FORMAT_DETECTED | V_STRING_SIZE:
        return WriteFormatName(type);
    case V_GRAB_PERIOD:
        return WriteInteger(GrabPeriod());
    case V_CAMERA_PRESENT:
        return WriteInteger(CameraPresent().value_or(V_NO));
    case V_SELECTED_FRAME_RATE:
        return WriteDouble(FrameRate());
    case V_GRAB_MEMORY_BUFFER:
        return WriteInteger(system_.noDisplay_ ? properties_.surfaces.grabMemoryBufferId : 0);
    case V_DIG_INQUIRE_1102:
        // The result is written as well as the error, so the caller does not go on with an
        // uninitialised value.
        thread_.SetError(errors::InquireTypeNotSupported);
        return WriteInteger(0);
    default:
        return PassOn(type);
    }
}

// An inquiry for the detected format falls back to the name of the set format while nothing has
// been detected. The text form needs room for the name and its terminator, which is what the
// V_STRING_SIZE form tells: 6 for a name of 5 characters.
std::int64_t VDHwSpecSystem::DigitizerInquirer::WriteFormatName(std::int64_t type) {
    const std::wstring_view detected = DetectedFormatName(properties_);
    const bool useDetected = (type & ~V_STRING_SIZE) == V_FORMAT_DETECTED && !detected.empty();
    const std::wstring_view name = useDetected ? detected : digitizer_.DataFormat();
    if ((type & V_STRING_SIZE) != 0)
        return WriteInteger(std::ssize(name) + 1);
    *std::ranges::copy(name, static_cast<wchar_t*>(result_)).out = L'\0';
    return kSuccess;
}

std::int64_t VDHwSpecSystem::DigitizerInquirer::WriteColorCoefficients(HostId buffer) {
    constexpr std::int64_t kColumns = 3;
    constexpr std::int64_t kRows = 4;
    if (buffer == V_DEFAULT)
        return kSuccess;
    if (HostBufferInquire(buffer, V_SIZE_X, nullptr) * HostBufferInquire(buffer, V_SIZE_Y, nullptr) <
        kColumns * kRows) {
        thread_.SetError(errors::InvalidControlValue);
        return kSuccess;
    }
    // The host reads elements of the buffer's own size, so there is room for the widest in every band.
    std::array<std::uint64_t, kColumns * kRows * kMaxBands> elements{};
    // The stored coefficients fill the front of the array and the rest stays zero. At up to 8
    // bytes an element, one band takes at most 3 * 4 * 8 = 96 bytes.
    std::memcpy(elements.data(), properties_.colorCoefficients.data(), sizeof(properties_.colorCoefficients));
    HostBufferPut2d(buffer, 0, 0, kColumns, kRows, elements.data());
    return kSuccess;
}

/// Only a stock format tells its period reliably. That of any other is measured, once.
std::int64_t VDHwSpecSystem::DigitizerInquirer::GrabPeriod() {
    if (properties_.videoFormat != 0 || properties_.grabPeriodMeasured)
        return digitizer_.GetGrabPeriod();
    const std::optional<std::int64_t> period = AskKernel(V_GRAB_PERIOD);
    if (period) {
        digitizer_.SetGrabPeriod(static_cast<double>(*period));
        properties_.automaticTimeoutMs =
            std::max(kTimeoutPeriods * *period, CHwSpecDigProperties::kLeastAutomaticTimeoutMs);
        // Set only after a successful answer. A failed measurement answers 0 and is tried again at
        // the next inquiry.
        properties_.grabPeriodMeasured = true;
    }
    return period.value_or(0);
}

// Asking has a side effect: when a camera is there and the format has automatic detection, its
// input is detected again, which can replace the grab memory. An empty answer is not equal to
// V_YES and starts no detection.
std::optional<std::int64_t> VDHwSpecSystem::DigitizerInquirer::CameraPresent() {
    const std::optional<std::int64_t> present = AskKernel(V_CAMERA_PRESENT);
    if (present == V_YES && digitizer_.RegisterImage().info.autoDetect != 0)
        DetectInputAgain();
    return present;
}

void VDHwSpecSystem::DigitizerInquirer::DetectInputAgain() {
    auto record = MakeDigitizerRecord<DigitizerBoardInquireRecord>(digitizer_.Request(), thread_);
    // A failed request or an absent input leaves the properties and the grab memory as they were.
    if (KernelRequest::DigitizerBoardInquire(system_.DeviceHeader(), record, thread_).HasError() ||
        !record.detected.IsPresent())
        return;
    std::wstring name;
    thread_.SetError(Dcf::AutoDetectFileName(record.detected, name));
    // No lock is needed here by the class's rule, since the grab memory stays as it is.
    if (!properties_.IsComplete() || HasGrabMemoryFor(properties_, record.detected))
        return properties_.ApplyDcfInfo(record.detected, name);

    std::lock_guard guard(digitizer_.FirstLock());
    // Tested again under the lock, because another thread may have made the same change while this
    // one waited.
    if (HasGrabMemoryFor(properties_, record.detected))
        return;
    // The frames of another input would overrun the grab memory of the one before.
    const std::int64_t paused = system_.PauseContinuousGrab(digitizer_, thread_);
    system_.WaitForPendingGrabs(digitizer_, thread_);
    if (properties_.surfaces.allocated && system_.ReleaseGrabResources(digitizer_, thread_).HasError())
        return;
    // The new size must be in place before the allocation, which takes pitch and height from the
    // properties, but after the release of the old memory.
    properties_.ApplyDcfInfo(record.detected, name);
    system_.AllocGrabResources(digitizer_, system_.deviceIndex_, thread_);
    system_.ResumeContinuousGrab(digitizer_, paused, thread_);
}

double VDHwSpecSystem::DigitizerInquirer::FrameRate() {
    const bool detected = !DetectedFormatName(properties_).empty();
    const bool stockFormat = properties_.videoFormat >= 1 && properties_.videoFormat <= kLastStockFormat;
    if (!detected && (stockFormat || !CameraPresent()))
        return digitizer_.GetGrabFrameRate();
    // A rate found for a detected format is kept, so 30 is answered as 30.0 without another
    // request. A kept 0 counts as unknown and is asked for again, as is the rate when no format
    // was detected.
    if (!detected || properties_.frameRate == 0)
        properties_.frameRate = AskKernel(V_SELECTED_FRAME_RATE).value_or(0);
    return static_cast<double>(properties_.frameRate);
}

std::optional<std::int64_t> VDHwSpecSystem::DigitizerInquirer::AskKernel(std::int64_t type, CError& error) {
    auto record = MakeDigitizerRecord<DigitizerInquireRecord>(digitizer_.Request(), thread_);
    record.type = type;
    KernelRequest::DigitizerInquire(system_.DeviceHeader(), record, error, thread_);
    return error.HasError() ? std::nullopt : std::optional(record.value);
}

/// Asks the kernel driver, and for what that does not know the classes below.
std::int64_t VDHwSpecSystem::DigitizerInquirer::PassOn(std::int64_t type) {
    // Noted before the request, since afterwards an older error could not be told from one that
    // the request caused.
    const bool hadError = thread_.HasError();
    CError error;
    const std::int64_t value = AskKernel(type, error).value_or(0);
    // A quiet error is the sign that the kernel driver does not know the type. Any other outcome
    // ends here, a failure with the value 0. The conversion is by value: an integer 30 for type
    // 6100 is written as 30.0.
    if (!error.IsQuiet() || hadError)
        return AnswersDouble(type) ? WriteDouble(static_cast<double>(value)) : WriteInteger(value);

    // The error is taken off the thread so that the classes below start without it. It comes back
    // only if they fail without an error of their own.
    ThreadError notHandled = thread_.TakeError();
    const std::int64_t result =
        system_.InquireDigitizerRecord(&digitizer_, digitizer_.GetProperty01(), type, result_, thread_);
    if (result != kSuccess && !thread_.HasError())
        thread_.RestoreError(std::move(notHandled));
    return result;
}
