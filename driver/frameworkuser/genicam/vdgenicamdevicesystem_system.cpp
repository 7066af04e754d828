// The GenICam control and inquire types of the system.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/genicamfirmwareupdate.h"
#include "driver/frameworkuser/genicam/hostobjectclasstable.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "host/calls.h"
#include "host/constants.h"

namespace {

/// The field of a control type that holds a device number plus 1, or 0 for all devices.
constexpr int kDeviceFieldShift = 16;
// Covers bits 16 to 23, which leaves room for field values from 0 to 255.
constexpr std::int64_t kDeviceFieldMask = 0xFF << kDeviceFieldShift;

constexpr double kGenICamVersion = 3.1;

} // namespace

std::int64_t VDGeniCamDeviceSystem::SystemControl(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) {
    if (!genICamReady_) {
        // The base class handles the request first, and its result is then passed to
        // ExplainRefusal together with the type.
        return ExplainRefusal(VDDeviceSystem::SystemControl(type, value, thread), type, thread);
    }
    const std::int64_t number = value.ToInt64();
    // The device field is taken out for the comparison only. UpdateFirmware and the base class get
    // the type unchanged, since UpdateFirmware still reads the field.
    switch (type & ~kDeviceFieldMask) {
    case V_CREATE_NODE_MAPS:
        CreateNodeMaps(number);
        break;
    case V_RELEASE_HOST_OBJECT:
        ReleaseHostObject(number);
        break;
    case V_RELOAD_PARAMETERS:
        if (number == V_DEFAULT) {
            ReadRegistryParameters();
        } else {
            thread.SetError(errors::InvalidControlValue);
        }
        break;
    case V_COMMAND_WAIT_MODE:
        // V_DEFAULT means the same as V_MANUAL: only V_AUTOMATIC turns waiting on. A refused value
        // leaves the mode as it was.
        if (number == V_MANUAL || number == V_AUTOMATIC || number == V_DEFAULT) {
            waitForCommands_ = number == V_AUTOMATIC;
        } else {
            thread.SetError(errors::InvalidControlValue);
        }
        break;
    case V_FEATURE_BROWSER: {
        // The browser is opened for the system, so it gets digitizer 0 and a guard that holds
        // none.
        DigitizerGuard noDigitizer;
        return OpenFeatureBrowser(0, value, noDigitizer, thread);
    }
    case V_FIRMWARE_UPDATE:
        UpdateFirmware(type, value, thread);
        break;
    default:
        return VDDeviceSystem::SystemControl(type, value, thread);
    }
    return kSuccess;
}

void VDGeniCamDeviceSystem::ReleaseHostObject(HostId object) {
    // Object 0 is never inquired. An object type without a case here leaves the registered
    // controls alone.
    switch (object != 0 ? InquireHostObjectType(object) : 0) {
    case V_SYSTEM:
        return EraseControl(object, kSystemNodeMap);
    case V_DIGITIZER:
        return EraseControl(object, kDigitizerNodeMap);
    case V_SEQUENCE_CONTEXT:
        return EraseControl(object, kSequenceNodeMap);
    }
}

// The try covers the whole body, including the making of the updater. When the handler runs the
// locals are gone, but the parameter `thread` can still be used.
void VDGeniCamDeviceSystem::UpdateFirmware(std::int64_t type, TypedValue value, VDDriverThreadContext& thread) try {
    // The value carries the address of a wide string, so the caller must keep that text alive
    // during the call.
    const CVYXString path = reinterpret_cast<const wchar_t*>(VariantToInt64(value));
    CDigitizerFirmwareUpdater updater(GetSystemId(), WStringToUtf8(path.c_str()));
    // A field of 0x030000 shifts down to 3 and updates device 2. The offset of 1 is what lets 0
    // stand for all devices and still leaves device 0 selectable.
    if (const std::int64_t deviceField = (type & kDeviceFieldMask) >> kDeviceFieldShift; deviceField != 0) {
        updater.UpdateDevice(deviceField - 1);
    } else {
        updater.UpdateAllDevices();
    }
} catch (const GenICam::GenericException& exception) {
    ReportGenICamException(errors::kFirmwareUpdate, exception.GetDescription(), {}, thread);
}

std::int64_t VDGeniCamDeviceSystem::SystemInquire(std::int64_t type, void* result, VDDriverThreadContext& thread) {
    if (!genICamReady_) {
        return ExplainRefusal(VDDeviceSystem::SystemInquire(type, result, thread), type, thread);
    }
    switch (type) {
    case V_GENICAM_AVAILABLE:
    // These types share one answer, because this point is reached only when GenICam is ready.
    case V_SYS_INQUIRE_4390:
    case V_SYS_INQUIRE_4397:
        AnswerInteger(V_TRUE, result);
        break;
    case V_NEW_FEATURE_BROWSER:
        AnswerInteger(newFeatureBrowserInUse_, result);
        break;
    case V_COMMAND_WAIT_MODE:
        // Reports what SystemControl stored, so a mode set as V_DEFAULT reads back as V_MANUAL.
        AnswerInteger(waitForCommands_ ? V_AUTOMATIC : V_MANUAL, result);
        break;
    case V_FEATURE_BROWSER_SERVER_INFO:
        AnswerInteger(GetBrowserServerValue(), result);
        break;
    case V_OBJECT_NODE_MAP:
        // The caller gets a bare address. The reference from FindControl ends with this statement,
        // so the answer does not keep the control alive.
        AnswerInteger(NodeMapAddress(FindControl(GetSystemId(), kSystemNodeMap).get()), result);
        break;
    // Written as a double, so the caller's variable must be one, unlike for the integer answers
    // above.
    case V_GENICAM_VERSION:
        *static_cast<double*>(result) = kGenICamVersion;
        break;
    case V_SYS_INQUIRE_7707:
    // The request for the text and the one for its size share a path; AnswerText gets the type to
    // tell them apart.
    case V_SYS_INQUIRE_7707 + V_STRING_SIZE:
        AnswerText({}, type, result);
        break;
    default:
        return VDDeviceSystem::SystemInquire(type, result, thread);
    }
    return kSuccess;
}
