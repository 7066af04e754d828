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
    // The end of the run is exclusive: with first 100 and count 16, type 115 gives 15 and type 116
    // gives nothing.
    return type >= first && type < first + count ? std::optional(type - first) : std::nullopt;
}

// A text inquire can carry a modifier that asks for the string's size. Removing it lets both forms
// of the inquire match the same case.
std::int64_t BaseTypeOf(std::int64_t type) {
    return HasStringSizeModifier(type) ? StripTypeModifier(type) : type;
}

/// What the control answers by itself. The answering switch covers every value, so that the compiler keeps this one
/// mapping and the answers together.
enum class ControlAnswer {
    None,
    Available,
    WatchdogMode,
    NodeMap,
    AcquisitionMode,
    BrowserWindow,
    StopCheckPeriod,
    StopDelay,
    Polling,
    NodeMapFilter,
    FeatureList,
    DisplayName,
};

/// Of a type without its modifiers.
ControlAnswer ControlAnswerOf(std::int64_t baseType) {
    switch (baseType) {
    case V_GENICAM_AVAILABLE:
        return ControlAnswer::Available;
    case V_STREAM_WATCHDOG_MODE:
        return ControlAnswer::WatchdogMode;
    case V_NODE_MAP:
    case V_OBJECT_NODE_MAP:
        return ControlAnswer::NodeMap;
    case V_ACQUISITION_MODE:
        return ControlAnswer::AcquisitionMode;
    case V_FEATURE_BROWSER_WINDOW:
        return ControlAnswer::BrowserWindow;
    case V_STREAM_STOP_CHECK_PERIOD:
        return ControlAnswer::StopCheckPeriod;
    case V_STREAM_STOP_DELAY:
        return ControlAnswer::StopDelay;
    case V_FEATURE_POLLING:
        return ControlAnswer::Polling;
    case V_NODE_MAP_FILTER:
        return ControlAnswer::NodeMapFilter;
    case V_FEATURE_LIST:
        return ControlAnswer::FeatureList;
    case V_DEVICE_DISPLAY_NAME:
        return ControlAnswer::DisplayName;
    default:
        return ControlAnswer::None;
    }
}
// Taken from the array itself, so that the range of accepted counter types grows with it.
constexpr std::int64_t kCounters = std::tuple_size_v<decltype(GenICamControl::counters)>;

/// Where a type lies among those of the manifest table; all empty for a type that is not about it.
struct ManifestSlot {
    bool entryCount;
    std::optional<std::int64_t> location;
    std::optional<std::int64_t> digest;
    // Counts through all entries for the first number, then through all entries for the second,
    // and so on. The entry is thus the index modulo 16, and the number within it is the index
    // divided by 16.
    std::optional<std::int64_t> number;

    // The optionals are tested for presence and not for their value, so index 0 counts as a match.
    bool Any() const { return entryCount || location || digest || number; }
};

ManifestSlot ManifestSlotOf(std::int64_t type) {
    const std::int64_t baseType = BaseTypeOf(type);
    // The count and the location are matched without the size modifier. Digest and number are
    // matched on the type as given, so a size modifier on them is not stripped first.
    return {baseType == V_MANIFEST_ENTRY_NUM, IndexIn(baseType, V_MANIFEST_LOCATION, kManifestEntries),
            IndexIn(type, V_MANIFEST_DIGEST, kManifestEntries),
            IndexIn(type, V_MANIFEST_NUMBER, kManifestEntries * std::tuple_size_v<decltype(ManifestEntry::numbers)>)};
}

/// Whether the digitizer's control answers the type, or explains its refusal. For any other type a digitizer with a
/// control and one without take the same path, so the control is not looked up.
bool ConcernsControl(std::int64_t type) {
    const std::int64_t baseType = BaseTypeOf(type);
    return ControlAnswerOf(baseType) != ControlAnswer::None || IndexIn(baseType, V_STREAM_COUNTER, kCounters) ||
           ManifestSlotOf(type).Any() || IsGenICamDigitizerType(type);
}

/// Also brings the control's own idea of the mode up to date.
std::int64_t ReadAcquisitionMode(GenICamControl& control) {
    constexpr std::int64_t kOtherMode = 0;

    // Held over both the read and the update of the remembered mode.
    const DigitizerLock guard = control.LockDigitizer();
    GenICam::gcstring mode;
    if (!control.ReadStringFeature("AcquisitionMode", mode, nullptr)) {
        // A mode that cannot be read is reported as continuous, but the remembered mode is left
        // alone.
        return GenICamControl::kContinuous;
    }
    if (mode == "Continuous") {
        return control.acquisitionMode = GenICamControl::kContinuous;
    }
    // Any other mode answers 0 and also leaves the remembered mode as it was.
    return mode == "SingleFrame" ? control.acquisitionMode = GenICamControl::kSingleFrame : kOtherMode;
}

std::wstring ReadDisplayName(GenICamControl& control) {
    const DigitizerLock guard = control.LockDigitizer();
    return Utf8ToWString(control.GetDeviceDisplayName());
}

} // namespace

std::int64_t VDGeniCamDeviceSystem::DigitizerInquire(std::int64_t digitizer, std::int64_t type, void* result,
                                                     VDDriverThreadContext& thread) {
    // The temporary pointer from FindDigitizer lives until the call returns, which keeps the raw
    // record pointer valid throughout.
    return InquireDigitizerRecord(FindDigitizer(digitizer).get(), digitizer, type, result, thread);
}

std::int64_t VDGeniCamDeviceSystem::InquireDigitizerRecord(VDDigitizerInfo* record, std::int64_t digitizer,
                                                           std::int64_t type, void* result,
                                                           VDDriverThreadContext& thread) {
    if (record == nullptr) {
        return ExplainRefusal(VDDeviceSystem::DigitizerInquire(digitizer, type, result, thread), type, thread);
    }
    if (!ConcernsControl(type)) {
        return VDDeviceSystem::InquireDigitizerRecord(*record, type, result, thread);
    }
    // While GenICam is not ready, the digitizer is treated as one without a control, and the base
    // class's answer goes through ExplainRefusal.
    const auto control = genICamReady_ ? FindDigitizerControl(*record) : nullptr;
    if (control == nullptr) {
        return ExplainRefusal(VDDeviceSystem::InquireDigitizerRecord(*record, type, result, thread), type, thread);
    }
    if (InquireControl(*record, *control, type, result)) {
        return kSuccess;
    }
    // True means only that the type belongs to the manifest. Reading the table or finding the
    // entry may still have failed, which shows in the thread's error.
    if (InquireManifest(digitizer, *control, type, result, thread)) {
        return thread.HasError() ? kFailure : kSuccess;
    }
    // Reached by types that IsGenICamDigitizerType accepts but neither function above answers.
    return VDDeviceSystem::InquireDigitizerRecord(*record, type, result, thread);
}

/// False for a type that is none of these.
bool VDGeniCamDeviceSystem::InquireControl(const VDDigitizerInfo& digitizer, GenICamControl& control, std::int64_t type,
                                           void* result) {
    // The stripped type picks the answer, while the text answers below get the original type,
    // whose modifier tells a size request from a request for the text.
    const std::int64_t baseType = BaseTypeOf(type);
    switch (ControlAnswerOf(baseType)) {
    case ControlAnswer::Available:
        // No test is needed, since this function is called only for a digitizer that has a
        // control.
        AnswerInteger(V_TRUE, result);
        return true;
    case ControlAnswer::WatchdogMode:
        AnswerInteger(control.GetWatchdogMode(), result);
        return true;
    case ControlAnswer::NodeMap:
        AnswerInteger(NodeMapAddress(&control), result);
        return true;
    case ControlAnswer::AcquisitionMode:
        AnswerInteger(ReadAcquisitionMode(control), result);
        return true;
    case ControlAnswer::BrowserWindow:
        // The handle is null if the launcher has no title or no window bears it.
        AnswerInteger(AddressValue(FindBrowserWindow(control)), result);
        return true;
    case ControlAnswer::StopCheckPeriod:
        AnswerInteger(control.streamStopCheckPeriodMs, result);
        return true;
    case ControlAnswer::StopDelay:
        AnswerInteger(control.streamStopDelayMs, result);
        return true;
    case ControlAnswer::Polling:
        AnswerInteger(IsPolling(control) ? V_ENABLE : V_DISABLE, result);
        return true;
    case ControlAnswer::NodeMapFilter:
        AnswerText(digitizer.GetName(), type, result);
        return true;
    case ControlAnswer::FeatureList:
        InquireFeatureList(control, type, result);
        return true;
    case ControlAnswer::DisplayName:
        AnswerText(ReadDisplayName(control), type, result);
        return true;
    case ControlAnswer::None:
        break;
    }
    // Counters are a run of types and not single cases: V_STREAM_COUNTER + 2 answers counters[2].
    const auto counter = IndexIn(baseType, V_STREAM_COUNTER, kCounters);
    if (counter) {
        AnswerInteger(control.counters[*counter], result);
    }
    return counter.has_value();
}

void VDGeniCamDeviceSystem::InquireFeatureList(const GenICamControl& control, std::int64_t type, void* result) const {
    if (control.HasNodeMap()) {
        // StoreFeatureList may replace the text from another thread, so it is copied out under the
        // same lock.
        const std::lock_guard guard(stateLock_);
        AnswerText(featureList_, type, result);
    } else if (HasStringSizeModifier(type)) {
        AnswerInteger(0, result);
    }
}

/// False for a type that is not about the manifest table.
bool VDGeniCamDeviceSystem::InquireManifest(std::int64_t digitizer, const GenICamControl& control, std::int64_t type,
                                            void* result, VDDriverThreadContext& thread) {
    const ManifestSlot slot = ManifestSlotOf(type);
    // Leaving here spares other types the reading of the table.
    if (!slot.Any()) {
        return false;
    }
    const auto& [entryCount, location, digest, number] = slot;

    // The table is read anew for each manifest inquire, before the count or an entry is taken from
    // the control. An error it sets on the thread makes the caller answer kFailure.
    ReadManifestTable(digitizer, thread);
    if (entryCount) {
        AnswerInteger(control.GetManifestEntryCount(), result);
        return true;
    }
    // Exactly one of the three indices is used, and the number's index must first be reduced to
    // its entry: 35 means entry 3, as 35 % 16 is 3.
    const auto entry = control.GetManifestEntry(location ? *location : digest ? *digest : *number % kManifestEntries);
    if (!entry) {
        thread.SetError(errors::InvalidManifestEntry);
    } else if (location) {
        AnswerText(entry->location, type, result);
    } else if (digest) {
        // The digest is copied as raw bytes without a length, so the caller's buffer must hold all
        // of it.
        std::ranges::copy(entry->digest, static_cast<std::uint8_t*>(result));
    } else {
        // Continuing the example, index 35 picks numbers[2] of entry 3, as 35 / 16 is 2.
        AnswerInteger(entry->numbers[*number / kManifestEntries], result);
    }
    return true;
}
