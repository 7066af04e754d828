#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/featurecommands.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "driver/frameworkuser/genicam/genicamproxy.h"
#include "foundation/textconversion.h"

using namespace GenApi;

namespace {

/// The flags 1 and 2 are the host's short forms of the usual operation.
std::int64_t NormaliseFlag(std::int64_t flag, std::int64_t type) {
    if (flag != V_SYNCHRONOUS && flag != V_ASYNCHRONOUS) {
        return flag;
    }
    return type == V_TYPE_COMMAND ? V_FEATURE_EXECUTE : V_FEATURE_VALUE;
}

/// One control of a feature, from its arguments to the write. GenICam exceptions pass.
class FeatureControl {
public:
    FeatureControl(GenICamProxy& control, FeatureHookController& hooks, std::int64_t flag, GenICam::gcstring name,
                   UserValue variable, VDDriverThreadContext& thread)
        : control_(control), hooks_(hooks), flag_(NormaliseFlag(flag, variable.type)), name_(std::move(name)),
          variable_(variable), thread_(thread) {}

    void Run() {
        if (ControlFeatureSpecialType()) {
            return;
        }
        thread_.ClearError();
        switch (Operation()) {
        case V_FEATURE_CHANGE_HOOK:
            return Watch();
        case V_FEATURE_VALUE_AS_STRING:
            return SetValueAsString();
        case V_FEATURE_MIN:
        case V_FEATURE_MAX:
            return SetLimit();
        default:
            return SetValue();
        }
    }

private:
    std::int64_t Operation() const { return flag_ & V_FEATURE_OPERATION_MASK; }

    template <typename T = INode>
    std::optional<CPointer<T>> Find(std::int64_t featureType = 0) {
        return control_.GetFeatureNode<T>(name_, FeatureAccessCheck::CheckAvailable, &thread_, featureType);
    }

    /// Records `error` unless the condition holds.
    bool Require(bool condition, ErrorId error) {
        if (!condition) {
            thread_.SetError(error);
        }
        return condition;
    }

    bool RequireFlag(bool accepted) { return Require(accepted, errors::InvalidControlFlag); }
    bool RequireType(bool accepted) { return Require(accepted, errors::InvalidUserVarType); }
    bool RequireVariable() { return Require(variable_.address != nullptr, errors::NullPointer); }

    std::optional<std::int64_t> ReadInteger(std::int64_t type) {
        const std::int64_t value = ReadUserValueAsInt64(variable_.As(type), thread_);
        return thread_.HasError() ? std::nullopt : std::optional(value);
    }

    GenICam::gcstring Text() const { return WStringToUtf8(static_cast<const wchar_t*>(variable_.address)); }

    void SetFromText(CValuePtr value) {
        if (RequireVariable()) {
            value->FromString(Text());
        }
    }

    template <typename Number>
    void SetToLimit(CPointer<Number> number) {
        number->SetValue(Operation() == V_FEATURE_MIN ? number->GetMin() : number->GetMax());
    }

    /// Looks the feature up for a composite type and hands it to `action`. False when it is not found.
    template <typename T, typename Action>
    bool WithFeature(std::int64_t featureType, Action action) {
        const auto feature = Find<T>(featureType);
        if (feature) {
            action(*feature);
        }
        return feature.has_value();
    }

    /// Serves the composite types. False leaves the request to the main path.
    bool ControlFeatureSpecialType() {
        const auto setFromText = [&](CValuePtr value) { SetFromText(value); };
        switch (variable_.type) {
        case V_TYPE_INT32:
            return (flag_ == V_DEFAULT || flag_ == V_FEATURE_MIN || flag_ == V_FEATURE_MAX) &&
                   WithFeature<IInteger>(0, [&](CIntegerPtr integer) { SetInt32(integer); });
        case kEnumerationAsInteger:
            return WithFeature<IEnumeration>(variable_.type, [&](CEnumerationPtr enumeration) {
                if (const auto value = ReadInteger(V_TYPE_INT64)) {
                    enumeration->SetIntValue(*value);
                }
            });
        case kEnumerationAsText:
            return WithFeature<IEnumeration>(variable_.type, [&](CEnumerationPtr enumeration) {
                if (RequireVariable() &&
                    control_.GetEnumEntry(enumeration, Text(), FeatureAccessCheck::CheckAvailable, &thread_)) {
                    SetFromText(enumeration);
                }
            });
        case kValueAsText:
            return WithFeature<IValue>(0, setFromText);
        case kRegisterAsText:
            return WithFeature<IRegister>(0, setFromText);
        default:
            return false;
        }
    }

    void SetInt32(CIntegerPtr integer) {
        if (flag_ != V_DEFAULT) {
            SetToLimit(integer);
        } else if (const auto value = ReadInteger(V_TYPE_INT32)) {
            integer->SetValue(*value);
        }
    }

    void Watch() {
        const auto value = Find() ? ReadInteger(variable_.type) : std::nullopt;
        if (value && Require(value == V_ENABLE || value == V_DISABLE || value == V_DEFAULT,
                             errors::ControlFeatureInvalidValue)) {
            hooks_.WatchFeature(name_, value == V_ENABLE);
        }
    }

    void SetValueAsString() {
        const std::int64_t type = variable_.type;
        if (RequireType(type == V_DEFAULT || type == V_TYPE_ENUMERATION || type == V_TYPE_STRING)) {
            WithFeature<IValue>(0, [&](CValuePtr value) { SetFromText(value); });
        }
    }

    void SetLimit() {
        const std::int64_t featureType = control_.GetFeatureDataType(name_, &thread_);
        if (!Require(featureType == V_TYPE_INT64 || featureType == V_TYPE_DOUBLE, errors::ControlFlagNeedsNumber) ||
            !RequireType(variable_.type == V_DEFAULT)) {
            return;
        }
        const auto setToLimit = [&](auto number) { SetToLimit(number); };
        if (featureType == V_TYPE_INT64) {
            WithFeature<IInteger>(featureType, setToLimit);
        } else {
            WithFeature<IFloat>(featureType, setToLimit);
        }
    }

    void SetValue() {
        const auto node = Find();
        if (!node) {
            return;
        }
        if (const CValuePtr value = *node; value && Operation() == V_FEATURE_VALUE && variable_.type == V_TYPE_STRING) {
            return SetFromText(value);
        }
        switch ((*node)->GetPrincipalInterfaceType()) {
        case EInterfaceType::Integer:
            return SetInteger(*node);
        case EInterfaceType::Float:
            return SetFloat(*node);
        case EInterfaceType::Boolean:
            return SetChoice([&](std::int64_t value) { CBooleanPtr(*node)->SetValue(value != 0); });
        case EInterfaceType::Enumeration:
            return SetChoice([&](std::int64_t value) { CEnumerationPtr(*node)->SetIntValue(value); });
        case EInterfaceType::Command:
            return Execute(*node);
        case EInterfaceType::Register:
            return SetRegister(*node);
        default:
            return thread_.SetError(errors::UnknownFeatureType);
        }
    }

    void SetInteger(CIntegerPtr integer) {
        const auto value = ReadInteger(variable_.type);
        if (value && RequireFlag(flag_ == V_DEFAULT || Operation() == V_FEATURE_VALUE)) {
            integer->SetValue(*value);
        }
    }

    void SetFloat(CFloatPtr number) {
        if (RequireFlag(flag_ == V_DEFAULT || Operation() == V_FEATURE_VALUE)) {
            if (const double value = ReadUserValueAsDouble(variable_, thread_); !thread_.HasError()) {
                number->SetValue(value);
            }
        }
    }

    /// Booleans and enumerations do not take the default flag.
    template <typename Set>
    void SetChoice(Set set) {
        if (const auto value =
                RequireFlag(Operation() == V_FEATURE_VALUE) ? ReadInteger(variable_.type) : std::nullopt) {
            set(*value);
        }
    }

    void Execute(CCommandPtr command) {
        if (RequireType(variable_.type == V_TYPE_COMMAND || variable_.type == V_DEFAULT) &&
            RequireFlag(flag_ == V_DEFAULT || Operation() == V_FEATURE_EXECUTE)) {
            control_.ExecuteCommandNode(command, &thread_);
        }
    }

    void SetRegister(CRegisterPtr bytes) {
        if (RequireType(variable_.IsByteArray()) && RequireFlag(Operation() == V_FEATURE_VALUE) && RequireVariable()) {
            bytes->Set(static_cast<const std::uint8_t*>(variable_.address), variable_.size);
        }
    }

    GenICamProxy& control_;
    FeatureHookController& hooks_;
    const std::int64_t flag_;
    const GenICam::gcstring name_;
    const UserValue variable_;
    VDDriverThreadContext& thread_;
};

} // namespace

void ControlFeature(GenICamProxy& control, FeatureHookController& hooks, std::int64_t controlFlag,
                    std::wstring_view featureName, UserValue variable, VDDriverThreadContext& thread) try {
    thread.ClearError();
    variable.type &= ~V_NARROW_TEXT;
    FeatureControl(control, hooks, controlFlag, WStringToUtf8(featureName), variable, thread).Run();
} catch (const GenICam::GenericException& exception) {
    ReportFeatureException(errors::kFeatureControl, exception, featureName, thread);
}
