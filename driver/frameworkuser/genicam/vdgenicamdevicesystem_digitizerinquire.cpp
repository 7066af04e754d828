// The GenICam inquire types of a digitizer.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>
#include <mutex>

namespace {

/// How many manifest entries the indexed types can name.
constexpr std::int64_t kManifestEntries = 16;

/// How far a type lies into a run of `count` types; nothing when it lies outside.
std::optional<std::int64_t> IndexIn(std::int64_t type, std::int64_t first, std::int64_t count) {
    return type >= first && type < first + count ? std::optional(type - first) : std::nullopt;
}

/// Also brings the control's own idea of the mode up to date.
std::int64_t ReadAcquisitionMode(GenICamControl& control) {
    constexpr std::int64_t kOtherMode = 0;

    const DigitizerLock guard = control.LockDigitizer();
    GenICam::gcstring mode;
    if (!control.ReadStringFeature("AcquisitionMode", mode, nullptr)) {
        return GenICamControl::kContinuous;
    }
    if (mode == "Continuous") {
        return control.acquisitionMode = GenICamControl::kContinuous;
    }
    return mode == "SingleFrame" ? control.acquisitionMode = GenICamControl::kSingleFrame : kOtherMode;
}

std::wstring ReadDisplayName(GenICamControl& control) {
    const DigitizerLock guard = control.LockDigitizer();
    return Utf8ToWString(control.GetDeviceDisplayName());
}

} // namespace

std::int64_t VDGeniCamDeviceSystem::DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                                     VDDriverThreadContext& thread) {
    return InquireDigitizerRecord(FindDigitizer(digitizer).get(), digitizer, type, result, thread);
}

std::int64_t VDGeniCamDeviceSystem::InquireDigitizerRecord(VDDigitizerInfo* record, std::int64_t digitizer,
                                                           std::int64_t type, void* result,
                                                           VDDriverThreadContext& thread) {
    if (record == nullptr) {
        return ExplainRefusal(VDDeviceSystem::DigitizerInquire(digitizer, type, result, thread), type, thread);
    }
    const auto control = genICamReady_ ? FindDigitizerControl(*record) : nullptr;
    if (control == nullptr) {
        return ExplainRefusal(VDDeviceSystem::InquireDigitizerRecord(*record, type, result, thread), type, thread);
    }
    if (InquireControl(*record, *control, type, result)) {
        return kSuccess;
    }
    if (InquireManifest(digitizer, *control, type, result, thread)) {
        return thread.HasError() ? kFailure : kSuccess;
    }
    return VDDeviceSystem::InquireDigitizerRecord(*record, type, result, thread);
}

/// False for a type that is none of these.
bool VDGeniCamDeviceSystem::InquireControl(const VDDigitizerInfo& digitizer, GenICamControl& control, std::int64_t type,
                                           void* result) {
    const std::int64_t baseType = HasStringSizeModifier(type) ? StripTypeModifier(type) : type;
    switch (baseType) {
    case V_GENICAM_AVAILABLE:
        AnswerInteger(V_TRUE, result);
        return true;
    case V_STREAM_WATCHDOG_MODE:
        AnswerInteger(control.GetWatchdogMode(), result);
        return true;
    case V_NODE_MAP:
    case V_OBJECT_NODE_MAP:
        AnswerInteger(NodeMapAddress(&control), result);
        return true;
    case V_ACQUISITION_MODE:
        AnswerInteger(ReadAcquisitionMode(control), result);
        return true;
    case V_FEATURE_BROWSER_WINDOW:
        AnswerInteger(AddressValue(FindBrowserWindow(control)), result);
        return true;
    case V_STREAM_STOP_CHECK_PERIOD:
        AnswerInteger(control.streamStopCheckPeriodMs, result);
        return true;
    case V_STREAM_STOP_DELAY:
        AnswerInteger(control.streamStopDelayMs, result);
        return true;
    case V_FEATURE_POLLING:
        AnswerInteger(IsPolling(control) ? V_ENABLE : V_DISABLE, result);
        return true;
    case V_NODE_MAP_FILTER:
        AnswerText(digitizer.GetName(), type, result);
        return true;
    case V_FEATURE_LIST:
        InquireFeatureList(control, type, result);
        return true;
    case V_DEVICE_DISPLAY_NAME:
        AnswerText(ReadDisplayName(control), type, result);
        return true;
    }
    const auto counter = IndexIn(baseType, V_STREAM_COUNTER, std::ssize(control.counters));
    if (counter) {
        AnswerInteger(control.counters[*counter], result);
    }
    return counter.has_value();
}

void VDGeniCamDeviceSystem::InquireFeatureList(const GenICamControl& control, std::int64_t type, void* result) const {
    if (control.HasNodeMap()) {
        const std::lock_guard guard(stateLock_);
        AnswerText(featureList_, type, result);
    } else if (HasStringSizeModifier(type)) {
        AnswerInteger(0, result);
    }
}

/// False for a type that is not about the manifest table.
bool VDGeniCamDeviceSystem::InquireManifest(std::int64_t digitizer, const GenICamControl& control, std::int64_t type,
                                            void* result, VDDriverThreadContext& thread) {
    const std::int64_t baseType = HasStringSizeModifier(type) ? StripTypeModifier(type) : type;
    const auto location = IndexIn(baseType, V_MANIFEST_LOCATION, kManifestEntries);
    const auto digest = IndexIn(type, V_MANIFEST_DIGEST, kManifestEntries);
    const auto number =
        IndexIn(type, V_MANIFEST_NUMBER, kManifestEntries * std::tuple_size_v<decltype(ManifestEntry::numbers)>);
    if (baseType != V_MANIFEST_ENTRY_NUM && !location && !digest && !number) {
        return false;
    }

    ReadManifestTable(digitizer, thread);
    if (baseType == V_MANIFEST_ENTRY_NUM) {
        AnswerInteger(control.GetManifestEntryCount(), result);
        return true;
    }
    const auto entry = control.GetManifestEntry(location ? *location : digest ? *digest : *number % kManifestEntries);
    if (!entry) {
        thread.SetError(errors::InvalidManifestEntry);
    } else if (location) {
        AnswerText(entry->location, type, result);
    } else if (digest) {
        std::ranges::copy(entry->digest, static_cast<std::uint8_t*>(result));
    } else {
        AnswerInteger(entry->numbers[*number / kManifestEntries], result);
    }
    return true;
}
