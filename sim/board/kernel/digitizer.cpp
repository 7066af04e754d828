/*
 * Handles the settings of a digitizer, the signal on its input and its shutdown. Controls either
 * act at once or go to the stored settings, from which most inquiries are answered. `Signal`
 * decides what video the input carries, and detection, locking and frame timing all build on it,
 * so they agree with each other.
 */
#include "sim/board/kernel/digitizer.h"

#include "host/constants.h"

#include <utility>

namespace sim {
namespace {

constexpr int kFirstSdiDevice = 2;
constexpr std::uint32_t kPalLines = 576;
// `Control` masks this bit off, so the colour conversion controls are accepted with or without it.
constexpr std::int64_t kColorConversionPassThrough = std::int64_t{1} << 59;

} // namespace

// The device number must already be in range, since it indexes the board's inputs unchecked.
Digitizer::Digitizer(Board& board, EventQueues& events, const DigitizerAllocRecord& record)
    : board_(board), events_(events), deviceNumber_(static_cast<int>(record.request.properties.deviceNumber)),
      complete_(record.request.properties.initFlag == V_DEFAULT), dcf_(record.image.info) {}

void Digitizer::ShutDown() {
    // Waiting comes first because the frame in progress still uses the grab at the front of the
    // queue. The lock is then kept to the end, so no new frame begins in between.
    AwaitIdle();
    shutDown_ = true;
    queue_.clear();
    processGrabs_.clear();
    // Event queues are keyed by device number, so digitizers on the same input share them. An
    // incomplete one must leave the backlog alone.
    if (complete_)
        Events(kKernelHookFrameDone).DropBacklog();
    // This drops the input's reference, so the caller must hold one of its own.
    std::erase(Connector().digitizers, shared_from_this());
}

Status Digitizer::Control(std::int64_t type, std::int64_t value) {
    if (type == V_GRAB_ABORT) {
        // `V_TRUE` fires a trigger and is not stored. Other trigger states fall through to the
        // settings, where `IsTriggerEnabled` reads them.
        AbortGrabs();
    } else if (type == V_GRAB_TRIGGER_STATE && value == V_TRUE) {
        Trigger();
    } else if (type == kControlInputState) {
        if (value != kInputStart && value != kInputStop)
            return errors::InvalidControlValue;
        // A frame in progress finishes before the input changes state.
        AwaitIdle();
        inputStopped_ = value == kInputStop;
    } else if ((type & ~kColorConversionPassThrough) != V_COLOR_CONVERSION) {
        // The colour-space registers need nothing here: they come with each grab.
        return settings_.Set(type, value);
    }
    return kDone;
}

Status Digitizer::Inquire(std::int64_t type, std::int64_t& value) const {
    switch (type) {
    case V_CAMERA_PRESENT:
        value = Connector().present;
        return kDone;
    case V_CAMERA_LOCKED:
        value = IsLocked();
        return kDone;
    case V_GRAB_IN_PROGRESS:
        value = !queue_.empty();
        return kDone;
    case V_GRAB_PERIOD:
        // Rounds to the nearest millisecond: 60 frames per second give 17, and 30 give 33.
        value = std::chrono::round<std::chrono::milliseconds>(FramePeriod()).count();
        return kDone;
    case V_SELECTED_FRAME_RATE:
        value = Connector().present ? Signal().frameRate : 0;
        return kDone;
    case V_GRAB_SCALE:
    case V_GRAB_ABORT:
    case V_GRAB_TRIGGER_SOFTWARE:
        // These can only be set. Asking for them without an error is how a caller learns that they exist.
        value = 0;
        return kDone;
    default:
        // The sync channel has no setting of its own and reads as the selected channel.
        const auto setting = settings_.Get(type == V_CHANNEL_SYNC ? V_CHANNEL : type);
        value = setting.value_or(0);
        return setting ? kDone : kUnknownInquire;
    }
}

Status Digitizer::SetReference(std::int64_t type, std::int64_t level) {
    // The range check relies on the reference types being numbered from hue to contrast.
    if (type < V_HUE_REF || type > V_CONTRAST_REF)
        return errors::InvalidReferenceType;
    // The type is known to be valid here, so a refusal is reported as a bad level.
    return settings_.Set(type, level).Failed() ? errors::InvalidReferenceLevel : kDone;
}

Status Digitizer::Hook(const DigitizerHookRecord& record) {
    if (record.hookType != V_CAMERA_PRESENT)
        return errors::InvalidDigitizerHookType;
    const bool hook = record.operation == DigitizerHookRecord::Operation::Hook;
    cameraHookIndex_ = hook ? std::optional(record.request.index) : std::nullopt;
    return kDone;
}

DetectedInputInfo Digitizer::DetectInput() const {
    if (!Connector().present)
        return {.width = DetectedInputInfo::kNoInput, .height = DetectedInputInfo::kNoInput};
    const VideoSignal signal = Signal();
    return {static_cast<std::uint32_t>(signal.width),
            static_cast<std::uint32_t>(signal.height),
            signal.analog,
            signal.kind,
            signal.progressive,
            signal.frameRate};
}

void Digitizer::ReportSignalChange() {
    if (cameraHookIndex_)
        Events(kKernelHookCameraPresent).Post(MakeEvent(*cameraHookIndex_));
}

VideoSignal Digitizer::Signal() const {
    // A signal set on the connector wins. Otherwise the format comes from the DCF, or stays at the
    // defaults if the DCF asks for detection.
    if (Connector().signal)
        return *Connector().signal;
    VideoSignal signal{.kind = deviceNumber_ >= kFirstSdiDevice ? kInputSdi : kInputRgb};
    if (dcf_.autoDetect == 0) {
        signal.width = static_cast<int>(dcf_.xSize);
        signal.height = static_cast<int>(dcf_.ySize);
        signal.progressive = (dcf_.cam & DcfInfoRegisters::kCamInterlaced) == 0;
        // An interlaced format has half the rate: 576 lines give 25 interlaced, and 1080
        // progressive lines give 60.
        signal.frameRate = (dcf_.ySize == kPalLines ? 50 : 60) / (signal.progressive ? 1 : 2);
    }
    return signal;
}

bool Digitizer::IsLocked() const {
    const VideoSignal signal = Signal();
    // `cmp_equal` compares by value even if the signedness differs. A signal derived from the DCF
    // fits by construction, so then only the camera's presence counts.
    const bool fitsDcf = std::cmp_equal(signal.width, dcf_.xSize) && std::cmp_equal(signal.height, dcf_.ySize) &&
                         signal.progressive == ((dcf_.cam & DcfInfoRegisters::kCamInterlaced) == 0);
    return Connector().present && (dcf_.autoDetect != 0 || fitsDcf);
}

std::chrono::nanoseconds Digitizer::FramePeriod() const {
    // The minimum of 1 avoids a division by zero, so a rate of 0 yields a period of one second.
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / std::max(Signal().frameRate, 1);
}

bool Digitizer::IsTriggerEnabled() const {
    // A setting without a value compares unequal, which counts as disabled.
    return settings_.Get(V_GRAB_TRIGGER_STATE) == V_ENABLE;
}

} // namespace sim
