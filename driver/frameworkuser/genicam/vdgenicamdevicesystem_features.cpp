// Routing feature commands, feature lines and feature hooks to their node maps.

#include "driver/frameworkuser/genicam/vdgenicamdevicesystem.h"

#include "driver/frameworkuser/genicam/featurecommands.h"
#include "driver/frameworkuser/genicam/genicamcontrol.h"
#include "foundation/textconversion.h"
#include "host/constants.h"

#include <algorithm>

namespace {

/// Takes the next piece off a name whose pieces are separated by colons. Empty pieces do not count.
std::wstring_view TakePiece(std::wstring_view& name) {
    // A name that is empty or holds nothing but colons gives npos here, and the minimum with the
    // size turns that into removing the whole name instead of running past its end.
    name.remove_prefix(std::min(name.find_first_not_of(L':'), name.size()));
    // Without a further colon, find gives npos and the piece is all that is left. The colon that
    // ends a piece stays in `name`, and the next call skips it.
    const std::wstring_view piece = name.substr(0, name.find(L':'));
    name.remove_prefix(piece.size());
    return piece;
}

// The V_UNHOOK bit is masked out, so that hooking and unhooking of one event choose the same kind.
// DigitizerHook tests that bit for itself, and leaves the hooks as they are when the kind is
// nullopt.
std::optional<FeatureHookKind> HookKindOf(std::int64_t hookType) {
    switch (hookType & ~V_UNHOOK) {
    case V_FEATURE_CHANGE_ALL:
        return FeatureHookKind::Any;
    case V_FEATURE_CHANGE:
        return FeatureHookKind::Watched;
    case V_FEATURE_CHANGE_BY_CLIENT:
        return FeatureHookKind::ByClient;
    default:
        return std::nullopt;
    }
}

} // namespace

/// Calls `engine` with the control and the feature that the name designates. False when it designates no node map.
template <typename Engine>
bool VDGeniCamDeviceSystem::RunFeatureCommand(std::int64_t digitizer, const wchar_t* featureName, Engine engine,
                                              VDDriverThreadContext& thread) {
    // True here means that the error is already set. False would make the callers replace it with
    // their own answer for a name that reaches no node map.
    if (!genICamReady_) {
        thread.SetError(errors::GenICamNotInstalled);
        return true;
    }
    // "A:B:C" gives node map A and feature B, and C is ignored. "A" alone leaves the feature
    // empty, as does a null name, and the result is false before any lookup.
    std::wstring_view rest = featureName != nullptr ? featureName : L"";
    const std::wstring_view nodeMapName = TakePiece(rest);
    const std::wstring_view feature = TakePiece(rest);
    if (feature.empty()) {
        return false;
    }

    // An unknown digitizer is no error at this point: the object stays 0 and the control is still
    // looked up by the node map name.
    const auto record = FindDigitizer(digitizer);
    HostId object = 0;
    if (record != nullptr) {
        // The object is one half of the key in FindControl, so this choice has to agree with the
        // objects under which controls are registered. DigitizerHook sorts its entries by the same
        // three sources.
        object = nodeMapName == kSystemNodeMap        ? GetSystemId()
                 : IsControlFunctionName(nodeMapName) ? record->GetProperty02()
                                                      : record->Properties().deviceNumber;
    }
    // Declared before the lock, so that the last reference to a control is never dropped under it.
    std::shared_ptr<GenICamControl> control;
    // Held until the function returns, so that the lookup and the engine's work on the control
    // form one step for this digitizer.
    const DigitizerLock guard(record);
    control = FindControl(object, nodeMapName);
    if (control != nullptr) {
        // `feature` is a view into the caller's featureName, so an engine must not keep it after
        // it returns. What becomes of the feature itself the engine reports through the thread;
        // the return value tells only whether a control was found.
        engine(*control, feature);
    }
    return control != nullptr;
}

std::int64_t VDGeniCamDeviceSystem::DigitizerControlFeature(std::int64_t digitizer, std::int64_t controlFlag,
                                                            const wchar_t* featureName, std::int64_t valueType,
                                                            void* value, std::int64_t valueSize,
                                                            VDDriverThreadContext& thread) {
    // Capturing by reference works because RunFeatureCommand calls the engine before it returns,
    // while the arguments still exist.
    const auto engine = [&](GenICamControl& control, std::wstring_view feature) {
        ControlFeature(control, *control.HookController(), controlFlag, feature, {valueType, value, valueSize}, thread);
    };
    // Reported as success, a name that reaches no node map would leave the command undone without a sign.
    if (!RunFeatureCommand(digitizer, featureName, engine, thread)) {
        thread.SetError(errors::FeatureNotFound);
    }
    return kSuccess;
}

std::int64_t VDGeniCamDeviceSystem::DigitizerInquireFeature(std::int64_t digitizer, std::int64_t inquireFlag,
                                                            const wchar_t* featureName, std::int64_t valueType,
                                                            void* value, std::int64_t valueSize,
                                                            VDDriverThreadContext& thread) {
    // Built ahead of the engine because the answer for a name without a node map writes to the
    // same variable.
    const UserValue variable{valueType, value, valueSize};
    const auto engine = [&](GenICamControl& control, std::wstring_view feature) {
        InquireFeature(control, *control.HookController(), inquireFlag, feature, variable, thread);
    };
    if (RunFeatureCommand(digitizer, featureName, engine, thread)) {
        return kSuccess;
    }
    // The mask drops the other bits of the flag, so a presence question is recognized with any
    // modifiers. For that question a missing node map is a valid answer, "not present", and no
    // error.
    if ((inquireFlag & V_FEATURE_OPERATION_MASK) == V_FEATURE_PRESENT) {
        AnswerFeaturePresent(false, variable, thread);
    } else {
        // Reported as success, this would leave the caller's variable unwritten.
        thread.SetError(errors::FeatureNotFound);
    }
    return kSuccess;
}

// Applies lines of the form "Map:Feature Value" as string writes. A line of another form, or one
// whose node map has no control for `object`, is passed over without an error.
void VDGeniCamDeviceSystem::ApplyFeatureStrings(std::span<const std::wstring> lines, const std::wstring& filter,
                                                HostId object, VDDriverThreadContext& thread) {
    const std::vector<std::wstring> wanted = SplitWString(filter, L":");
    // Copied on purpose, since the quotes are erased from the line and the span is const.
    for (std::wstring line : lines) {
        std::erase(line, L'"');
        std::vector<std::wstring> pieces = SplitWString(line, L" ");
        const auto name = pieces.size() == 2 ? SplitWString(pieces[0], L":") : std::vector<std::wstring>();
        // The mismatch test asks whether the filter is a prefix of the name, piece by piece.
        // Filter "A" takes "A:Width" and "A:Height", filter "A:Width" takes only the first, and a
        // filter of three pieces takes nothing.
        if (name.size() != 2 || std::ranges::mismatch(wanted, name).in1 != wanted.end()) {
            continue;
        }
        if (const auto control = FindControl(object, name[0])) {
            // Points into `pieces`, which must outlive the call below. The size counts characters
            // without the terminator.
            const UserValue text{V_TYPE_STRING, pieces[1].data(), std::ssize(pieces[1])};
            ControlFeature(*control, *control->HookController(), V_FEATURE_VALUE, name[1], text, thread);
        }
    }
}

std::int64_t VDGeniCamDeviceSystem::DigitizerHook(std::int64_t digitizer, std::int64_t hookType, void* function,
                                                  void* userData, VDDriverThreadContext& thread) {
    if (!genICamReady_) {
        thread.SetError(errors::GenICamNotInstalled);
        return kSuccess;
    }
    const auto record = RequireDigitizer(digitizer, thread);
    const auto kind = HookKindOf(hookType);
    if (record == nullptr || !kind) {
        return kSuccess;
    }

    // Taken before the guard, so this local list is destroyed after the lock is released, in
    // keeping with the order in RunFeatureCommand.
    const auto entries = controls_.Entries();
    const DigitizerLock guard(record);
    const NodeMapFilter filter(record->GetName());
    for (const auto& [object, name, control] : entries) {
        // A control function node map may hang on the digitizer's own object or on the system, and
        // both count as belonging. Other node maps are matched by device number.
        const bool belongs = IsControlFunctionName(name) ? object == record->GetProperty02() || object == GetSystemId()
                                                         : object == record->Properties().deviceNumber;
        // An entry under kAnyObject needs no matching object, but the filter made from the
        // digitizer's name still has to accept its node map name.
        if ((!belongs && object != GenICamControlRegistry::kAnyObject) || !filter.Matches(name)) {
            continue;
        }
        // A hook is set only with a non-null userData. With null the call removes the hook of that
        // kind, even if V_UNHOOK is not given.
        if ((hookType & V_UNHOOK) == 0 && userData != nullptr) {
            control->HookController()->SetHookFunction(*kind, reinterpret_cast<HostHookFunction>(function), userData,
                                                       thread);
        } else {
            control->HookController()->Unhook(*kind, &thread);
        }
    }
    return kSuccess;
}
