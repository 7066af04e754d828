// The GenICam control types of a digitizer.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/featurevaluerestorer.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "driver/frameworkuser/genicam/vyxgenicamfeaturebag.h"
#include "foundation/cdrvtimer.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <sstream>

namespace {

/// The result that leaves the thread's error, if there is one, standing.
constexpr std::int64_t kErrorStands = 0;

// CDrvTimer's elapsed time is compared in nanoseconds while the limits are kept in milliseconds,
// so the 1000 ms wait becomes 1,000,000,000 in the comparison.
constexpr std::uint64_t kNanosecondsPerMs = 1'000'000;
constexpr std::uint64_t kAcquisitionWaitMs = 1000;
constexpr std::int64_t kModeRetryMs = 5;
constexpr std::int64_t kDefaultCheckPeriodMs = 1000;

constexpr char kAcquisitionMode[] = "AcquisitionMode";

// The default is put in before the clamp, so it obeys the same range. A negative value other than
// V_DEFAULT becomes 0, and 5,000,000,000 becomes 4,294,967,295 rather than wrapping around in the
// 32-bit result.
std::uint32_t ToMilliseconds(std::int64_t value, std::int64_t defaultValue) {
    return std::clamp<std::int64_t>(value == V_DEFAULT ? defaultValue : value, 0,
                                    std::numeric_limits<std::uint32_t>::max());
}

/// Whether a camera control takes the value.
bool IsValidValue(std::int64_t type, std::int64_t value) {
    // V_DEFAULT bypasses the checks by type, because the switch then sees 0 in place of the type.
    // Callers must therefore give V_DEFAULT a meaning for each type themselves, as ControlCamera
    // does.
    switch (value == V_DEFAULT ? 0 : type) {
    case V_STREAM_WATCHDOG_MODE:
        return value == V_MANUAL || value == V_AUTOMATIC;
    case V_ACQUISITION_MODE:
        return value == GenICamControl::kContinuous || value == GenICamControl::kSingleFrame;
    case V_ACQUISITION_START:
    case V_ACQUISITION_STOP:
        return value == V_ON_DEVICE;
    case V_FEATURE_POLLING:
        return value == V_ENABLE || value == V_DISABLE;
    // The check period and the delay arrive here unchecked, since ToMilliseconds forces them into
    // range later.
    default:
        return true;
    }
}

/// Waits, for a second at most, until the camera no longer reports an acquisition. False when it cannot be asked.
bool WaitForAcquisitionEnd(GenICamControl& control) {
    constexpr char kSelector[] = "AcquisitionStatusSelector";

    FeatureValueRestorer selector(control.NodeMap(), kSelector);
    // The selector has to be saved before the write below changes it.
    selector.Save();
    if (!control.WriteFeature(kSelector, "AcquisitionActive", nullptr)) {
        return false;
    }
    CDrvTimer timer;
    timer.Start();
    std::int64_t active = 0;
    // The loop ends when the status reads 0, when it cannot be read, or once 1000 ms have passed.
    // The caller gets true in each of these cases; only a selector that cannot be written gives
    // false.
    while (control.AccessFeature("AcquisitionStatus", active, nullptr) && active != 0 &&
           timer.Elapsed() < kAcquisitionWaitMs * kNanosecondsPerMs) {
        HostSleep(0);
    }
    return true;
}

std::wstring_view FeatureTypePrefix(std::int64_t featureType) {
    switch (featureType) {
    case V_TYPE_INT64:
        return L"INT_";
    case V_TYPE_BOOLEAN:
        return L"BOOL_";
    case V_TYPE_COMMAND:
        return L"CMD_";
    case V_TYPE_DOUBLE:
        return L"FLOAT_";
    case V_TYPE_STRING:
        return L"STR_";
    case V_TYPE_REGISTER:
        return L"REG_";
    case V_TYPE_ENUMERATION:
        return L"ENUM_";
    default:
        // A feature of another type is listed under its bare name, without a prefix.
        return {};
    }
}

/// Turns a persistence text into the lines of a DCF's feature list.
std::wstring FormatFeatureListEntry(GenICamControl& control, const std::string& text, VDDriverThreadContext& thread) {
    std::wstring list;
    for (const std::string& line : SplitString(text, "\n")) {
        const std::size_t tab = line.find('\t');
        // Comment lines and lines without a tab are dropped. Only the first tab separates name
        // from value, so further tabs stay in the value. For a feature of type double, the line
        // "Gain", tab, "1.5" becomes FLOAT_Gain, six spaces and "1.5" in quotes.
        if (!line.starts_with('#') && tab != line.npos) {
            const std::string name = line.substr(0, tab);
            list += FeatureTypePrefix(control.GetFeatureDataType(name, &thread));
            list += Utf8ToWString(name + "      \"" + line.substr(tab + 1) + "\"\n");
        }
    }
    return list;
}

} // namespace

std::int64_t VDGeniCamDeviceSystem::DigitizerControl(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                                     VDDriverThreadContext& thread) {
    const auto record = FindDigitizer(digitizer);
    // The guard is handed down by reference because opening the browser and switching the polling
    // must give the lock up for a while. An unknown digitizer gets an empty guard, and
    // ControlDigitizer then deals with the missing record. The guard is declared after the record,
    // so it unlocks before this reference to the record goes.
    DigitizerGuard guard = record != nullptr ? DigitizerGuard(record->FirstLock()) : DigitizerGuard();
    return ControlDigitizer(digitizer, type, value, guard, thread);
}

std::int64_t VDGeniCamDeviceSystem::ControlDigitizer(std::int64_t digitizer, std::int64_t type, TypedValue value,
                                                     DigitizerGuard& digitizerLock, VDDriverThreadContext& thread) {
    if (!genICamReady_) {
        return ExplainRefusal(VDDeviceSystem::DigitizerControl(digitizer, type, value, thread), type, thread);
    }
    const auto record = RequireDigitizer(digitizer, thread);
    if (record == nullptr) {
        return kErrorStands;
    }
    switch (type) {
    case V_HOST_ID:
        // Answered 1, a description that cannot be loaded would leave the digitizer without its features unnoticed.
        return BindDigitizer(*record, value.ToInt64(), thread) ? kSuccess : kErrorStands;
    case V_FEATURE_BROWSER:
        return OpenFeatureBrowser(digitizer, value, digitizerLock, thread);
    case V_STREAM_WATCHDOG_MODE:
    case V_ACQUISITION_MODE:
    case V_ACQUISITION_STOP:
    case V_STREAM_STOP_CHECK_PERIOD:
    case V_STREAM_STOP_DELAY:
    case V_ACQUISITION_START:
    case V_FEATURE_POLLING:
        return ControlCamera(*record, type, value.ToInt64(), digitizerLock, thread);
    case V_DIG_CONTROL_6935:
        // The type is accepted and has no effect.
        return kErrorStands;
    case V_NODE_MAP_FILTER:
        // The value carries the address of a wide string. The name set here is what
        // V_NODE_MAP_FILTER answers on inquire, and it is also passed on when the browser lists
        // node maps.
        record->SetName(CVYXString(reinterpret_cast<const wchar_t*>(VariantToInt64(value))).c_str());
        return kSuccess;
    case V_FEATURE_LIST:
        // The value is ignored: the control only takes a snapshot, which the inquire of the same
        // type reads back.
        StoreFeatureList(*record, thread);
        return kErrorStands;
    default:
        return VDDeviceSystem::DigitizerControl(digitizer, type, value, thread);
    }
}

/// The host gives the id while it allocates the digitizer. A stored feature line that this camera refuses does not
/// fail that: its error is left to the board, which drops it when the answer is 1.
bool VDGeniCamDeviceSystem::BindDigitizer(VDDigitizerInfo& digitizer, HostId object, VDDriverThreadContext& thread) {
    const auto control = FindDigitizerControl(digitizer);
    digitizer.SetProperty02(object);
    // A control that already exists is moved to the new id before the node maps for that id are
    // created.
    if (control != nullptr) {
        control->Rebind(object);
    }
    CreateNodeMaps(object);
    // Kept aside, since the feature lines' controls clear the thread's error.
    ThreadError creation = thread.TakeError();
    ApplyFeatureStrings(digitizer.GetNameList(), std::wstring(kDigitizerNodeMap), object, thread);
    if (creation.code == 0) {
        return true;
    }
    // The creation error takes the place of whatever the feature lines left behind, and false
    // makes ControlDigitizer answer 0 so that this error stands.
    thread.RestoreError(std::move(creation));
    return false;
}

std::int64_t VDGeniCamDeviceSystem::ControlCamera(VDDigitizerInfo& digitizer, std::int64_t type, std::int64_t value,
                                                  DigitizerGuard& digitizerLock, VDDriverThreadContext& thread) {
    if (!IsValidValue(type, value)) {
        thread.SetError(errors::InvalidControlValue);
        return kErrorStands;
    }
    // After the check above, V_DEFAULT is the one value that can still differ from V_ON_DEVICE
    // here.
    if (type == V_ACQUISITION_START && value != V_ON_DEVICE) {
        // Only the digitizer hears of it, so a digitizer without a node map takes it too.
        digitizer.OnAcquisitionStart(0);
        return kErrorStands;
    }
    const auto control = FindDigitizerControl(digitizer);
    if (control == nullptr) {
        thread.SetError(errors::NodeMapNotInitialized);
        return kErrorStands;
    }
    switch (type) {
    case V_STREAM_WATCHDOG_MODE:
        // V_DEFAULT selects the automatic mode.
        control->SetWatchdogMode(value == V_MANUAL ? V_MANUAL : V_AUTOMATIC);
        break;
    case V_STREAM_STOP_CHECK_PERIOD:
        control->streamStopCheckPeriodMs = ToMilliseconds(value, kDefaultCheckPeriodMs);
        break;
    case V_STREAM_STOP_DELAY:
        control->streamStopDelayMs = ToMilliseconds(value, 0);
        break;
    case V_ACQUISITION_MODE:
        SetAcquisitionMode(digitizer, *control, value, thread);
        break;
    case V_ACQUISITION_START:
        control->ExecuteCommand("AcquisitionStart", &thread);
        break;
    case V_ACQUISITION_STOP:
        digitizer.OnAcquisitionStop(value == V_ON_DEVICE ? V_ON_DEVICE : 0);
        // The camera is asked only if the thread has no error. Success therefore means both that
        // no error stood and that the status selector could be written.
        return !thread.HasError() && WaitForAcquisitionEnd(*control) ? kSuccess : kErrorStands;
    case V_FEATURE_POLLING:
        // V_DEFAULT switches the polling off, as only V_ENABLE switches it on.
        SetPolling(*control, value == V_ENABLE, digitizerLock);
        break;
    }
    return kErrorStands;
}

void VDGeniCamDeviceSystem::SetAcquisitionMode(VDDigitizerInfo& digitizer, GenICamControl& control, std::int64_t mode,
                                               VDDriverThreadContext& thread) {
    // V_DEFAULT counts as continuous. This change is tried once, and the remembered mode follows
    // only if the camera took it.
    if (mode != GenICamControl::kSingleFrame) {
        if (control.WriteFeature(kAcquisitionMode, "Continuous", &thread)) {
            control.acquisitionMode = GenICamControl::kContinuous;
        }
        return;
    }

    std::int64_t timeoutMs = V_INFINITE;
    DigitizerInquire(digitizer.GetProperty01(), V_GRAB_TIMEOUT, &timeoutMs, thread);
    // A negative timeout, which is also the fallback if the inquire writes nothing and V_INFINITE
    // is negative, limits the retries to 1000 ms. A grab timeout of 5000 allows them for five
    // seconds.
    const std::uint64_t limitMs = timeoutMs < 0 ? kAcquisitionWaitMs : timeoutMs;
    // The digitizer is stopped here only if continuous was the last known mode and the watchdog is
    // automatic. Otherwise the loop below merely waits for the camera to accept the change.
    if (control.acquisitionMode == GenICamControl::kContinuous && control.GetWatchdogMode() == V_AUTOMATIC) {
        digitizer.OnAcquisitionStop(0);
    }

    // A camera refuses the change until its last frame has gone.
    CDrvTimer timer;
    timer.Start();
    while (!control.WriteFeature(kAcquisitionMode, "SingleFrame", &thread)) {
        // The time is checked after a failed write, so even a limit of 0 allows one attempt. On
        // giving up, the last write's error stays on the thread and the remembered mode is
        // unchanged.
        if (timer.Elapsed() > limitMs * kNanosecondsPerMs) {
            return;
        }
        // Without this, the error of a refused attempt would outlast a later success.
        thread.ClearError();
        HostSleep(kModeRetryMs);
    }
    control.acquisitionMode = GenICamControl::kSingleFrame;
}

void VDGeniCamDeviceSystem::StoreFeatureList(const VDDigitizerInfo& digitizer, VDDriverThreadContext& thread) {
    const auto control = FindDigitizerControl(digitizer);
    if (control == nullptr || !control->HasNodeMap()) {
        // The list stored earlier stays as it was, as it also does when an exception ends the
        // storing.
        return;
    }
    const auto report = [&](const char* description) {
        ReportGenICamException(errors::kFeatureControl, description,
                               L"GenICam exception occurred while storing streamable features to bag.", thread);
    };
    try {
        CVyxFeatureBag bag;
        bag.StoreToBag(*control->NodeMap()->Get());
        std::ostringstream text;
        text << bag;
        std::wstring list = FormatFeatureListEntry(*control, text.str(), thread);

        // The text is complete before the lock is taken, so stateLock_ covers just the move and
        // not the access to the node map. The system has one list, and storing it for another
        // digitizer replaces it.
        const std::lock_guard guard(stateLock_);
        featureList_ = std::move(list);
    } catch (const GenICam::GenericException& exception) {
        report(exception.GetDescription());
    } catch (const std::exception& exception) {
        report(exception.what());
    }
}

std::int64_t VDGeniCamDeviceSystem::DigitizerFree(std::int64_t digitizer, VDDriverThreadContext& thread) {
    if (const auto record = RequireDigitizer(digitizer, thread)) {
        // The control is registered under the device number, not under the digitizer's id. An
        // unknown digitizer skips this step and the answer is still kSuccess.
        EraseControl(record->Properties().deviceNumber, kDigitizerNodeMap);
    }
    return kSuccess;
}
