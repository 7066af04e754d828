// A digitizer's input channel and reference levels.

#include "driver/board/digitizerrecord.h"
#include "driver/board/vdhwspecdigitizerinfo.h"
#include "driver/board/vdhwspecsystem.h"
#include "host/constants.h"

#include <algorithm>

namespace {

constexpr std::int64_t kSyncChannel = V_CHANNEL_SYNC - V_CHANNEL;
constexpr std::int64_t kHighestLevel = 255;
constexpr std::int64_t kDefaultLevel = 128;

/// How an input's channel is chosen.
enum class ChannelChoice { Connector, SyncSource, None };

ChannelChoice ChannelChoiceOf(const VDDigitizerInfo& digitizer) {
    const CHwSpecDigProperties& properties = digitizer.Properties();
    if (properties.inputColorCode <= kInputComposite || properties.inputColorCode == kInputYc ||
        digitizer.RegisterImage().info.autoDetect == 1)
        return ChannelChoice::Connector;
    const bool analogRgb = properties.inputColorCode == kInputRgb && properties.signalType == kSignalTypeAnalog;
    return analogRgb ? ChannelChoice::SyncSource : ChannelChoice::None;
}

bool IsValidChannel(ChannelChoice choice, std::int64_t channel) {
    switch (choice) {
    case ChannelChoice::Connector:
        return channel == V_CH0 || channel == V_CH1 || channel == V_CH2;
    case ChannelChoice::SyncSource:
        return channel == (V_CH0 | kSyncChannel) || channel == (V_CH1 | kSyncChannel) || channel == V_DEFAULT;
    default:
        return channel == V_CH0 || channel == V_DEFAULT;
    }
}

CError CheckReference(const VDDigitizerInfo& digitizer, std::int64_t type, std::int64_t level) {
    if (type < V_HUE_REF || type > V_CONTRAST_REF)
        return CError(errors::InvalidReferenceType);
    if (level != V_DEFAULT && (level < 0 || level > kHighestLevel))
        return CError(errors::InvalidReferenceLevel);
    if ((type == V_HUE_REF || type == V_SATURATION_REF) && digitizer.RegisterImage().info.band == 1)
        return CError(errors::ReferenceNeedsColorDcf);
    return {};
}

} // namespace

std::int64_t VDHwSpecSystem::DigitizerChannel(std::int64_t digitizer, std::int64_t channel,
                                              VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    std::lock_guard guard(record->FirstLock());
    const ChannelChoice choice = ChannelChoiceOf(*record);
    if (!IsValidChannel(choice, channel)) {
        thread.SetError(choice == ChannelChoice::None ? errors::InvalidInputChannel : errors::InvalidChannel);
        return kSuccess;
    }
    if (choice == ChannelChoice::None)
        return kSuccess;

    const std::int64_t paused = PauseContinuousGrab(*record, thread);
    auto request = MakeDigitizerRecord<DigitizerChannelRecord>(record->Request(), thread);
    request.channel = channel;
    const bool selected = !KernelRequest::DigitizerChannel(DeviceHeader(), request, thread).HasError();
    Sleep(static_cast<DWORD>(std::min<std::int64_t>(record->Properties().channelSettleMs, INFINITE - 1)));
    // What the board shows after a failed switch is unknown, so the grab is not started on it again.
    if (selected)
        ResumeContinuousGrab(*record, paused, thread);
    return kSuccess;
}

std::int64_t VDHwSpecSystem::DigitizerReference(std::int64_t digitizer, std::int64_t type, double level,
                                                VDDriverThreadContext& thread) {
    const auto record = RequireBoardDigitizer(digitizer, thread);
    if (!record)
        return kSuccess;
    if ((type & V_CAMERA) != 0) {
        thread.SetErrorWithTexts(errors::ReferencesNotSupported.code, L"V_CAMERA is not supported on this system.");
        return kSuccess;
    }

    std::lock_guard guard(record->FirstLock());
    auto request = MakeDigitizerRecord<DigitizerReferenceRecord>(record->Request(), thread);
    const std::int64_t wholeLevel = TypedValue::FromDouble(level).ToInt64();
    request.type = type & ~V_BOARD;
    request.level = wholeLevel == V_DEFAULT ? kDefaultLevel : wholeLevel;
    thread.SetError(CheckReference(*record, request.type, wholeLevel));
    if (!thread.HasError())
        KernelRequest::DigitizerReference(DeviceHeader(), request, thread);
    return kSuccess;
}
