#include "driver/frameworkuser/genicam/featureinquiry.h"

#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/featurecommands.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/featurehookcontroller.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"

#include <algorithm>
#include <array>
#include <string>

using namespace GenApi;

namespace {

/// Room for a value that grows between the inquiry of its length and that of its text.
constexpr std::int64_t kUncachedTextMargin = 16;

/// The host numbers the enumerators up to `last` from 1, and knows no others: one past them, such as an undefined
/// visibility, would otherwise reach the application as a number that names nothing.
template <typename Enumeration>
std::int64_t HostCode(Enumeration value, Enumeration last) {
    return value <= last ? static_cast<std::int64_t>(value) + 1 : 0;
}

bool HoldsNumber(const INode& node) {
    using enum EInterfaceType;
    const EInterfaceType type = node.GetPrincipalInterfaceType();
    return type == Integer || type == Float || type == Boolean || type == Enumeration;
}

/// A feature's name in UTF-8, as the node map knows it. Names are short and plain ASCII as a rule: those are kept
/// without a heap block, since an inquiry is the commonest command and the name is all that it would allocate.
class Utf8Name {
public:
    explicit Utf8Name(std::wstring_view name) {
        if (name.size() <= ascii_.size()) {
            // Narrows and checks in one pass: the name is ASCII when no unit has a bit above the seventh.
            wchar_t allBits = 0;
            std::ranges::transform(name, ascii_.begin(), [&](wchar_t unit) {
                allBits |= unit;
                return static_cast<char>(unit);
            });
            if (allBits < kFirstNonAscii) {
                size_ = name.size();
                return;
            }
        }
        other_ = WStringToUtf8(name);
    }
    Utf8Name(const Utf8Name&) = delete;
    Utf8Name& operator=(const Utf8Name&) = delete;

    std::string_view View() const { return other_.empty() ? std::string_view(ascii_.data(), size_) : other_; }

private:
    static constexpr wchar_t kFirstNonAscii = 0x80;
    static constexpr std::size_t kShortName = 64;

    std::array<char, kShortName> ascii_;
    std::size_t size_ = 0;
    std::string other_;
};

std::int64_t WithoutArraySize(std::int64_t type) {
    return (type & V_TYPE_MODIFIER_MASK) == V_USER_ARRAY ? type & ~(V_USER_ARRAY | V_USER_ARRAY_COUNT_MASK) : type;
}

} // namespace

void InquireFeature(GenICamProxy& control, const FeatureHookController& hooks, std::int64_t inquireType,
                    std::wstring_view featureName, UserValue variable, VDDriverThreadContext& thread) try {
    thread.ClearError();
    if (variable.address == nullptr) {
        return thread.SetError(errors::NullPointer);
    }
    variable.type &= ~V_NARROW_TEXT;
    const Utf8Name name(featureName);
    FeatureInquiry(control, hooks, inquireType, name.View(), variable, thread).Run();
} catch (const GenICam::GenericException& exception) {
    ReportFeatureException(errors::kFeatureInquire, exception, featureName, thread);
}

void AnswerFeaturePresent(bool present, UserValue variable, VDDriverThreadContext& thread) {
    variable.type &= ~V_NARROW_TEXT;
    WriteUserValueFromInt32(variable.DefaultingTo(V_TYPE_BOOLEAN), present, thread);
}

FeatureInquiry::FeatureInquiry(GenICamProxy& control, const FeatureHookController& hooks, std::int64_t inquireType,
                               std::string_view name, UserValue variable, VDDriverThreadContext& thread)
    : control_(control), hooks_(hooks), inquiry_(inquireType & ~V_IGNORE_CACHE),
      ignoreCache_((inquireType & V_IGNORE_CACHE) != 0), name_(name), variable_(variable), thread_(thread) {}

void FeatureInquiry::Run() {
    if (InquireFeatureSpecialType()) {
        return;
    }
    thread_.ClearError();

    const bool asksPresence = Operation() == V_FEATURE_PRESENT;
    const auto feature =
        control_.GetFeatureNode(name_, FeatureAccessCheck::CheckNone, asksPresence ? nullptr : &thread_);
    if (!feature) {
        if (asksPresence) {
            AnswerFeaturePresent(false, variable_, thread_);
        }
    } else if (INode* node = ResolveElement(**feature); node != nullptr && !thread_.HasError()) {
        InquireNode(*node);
    }
}

void FeatureInquiry::InquireNode(INode& node) {
    switch (Operation()) {
    case V_FEATURE_PRESENT:
        return AnswerFeaturePresent(IsImplemented(node.GetAccessMode()), variable_, thread_);
    case V_FEATURE_NAME:
        return AnswerNodeText(GenICamProxy::GetNodeName(&node));
    case V_FEATURE_DISPLAY_NAME:
        return AnswerNodeText(GenICamProxy::GetDisplayName(&node));
    case V_FEATURE_TOOLTIP:
        return AnswerNodeText(GenICamProxy::GetToolTip(&node));
    case V_FEATURE_DESCRIPTION:
        return AnswerNodeText(GenICamProxy::GetDescription(&node));
    case V_FEATURE_TYPE:
        return Answer(control_.GetFeatureDataType(node.GetName(), &thread_));
    case V_FEATURE_ACCESS_MODE:
        return Answer(HostCode(node.GetAccessMode(), EAccessMode::RW));
    case V_FEATURE_VISIBILITY:
        return Answer(HostCode(node.GetVisibility(), EVisibility::Invisible));
    case V_FEATURE_CACHING_MODE:
        return Answer(HostCode(node.GetCachingMode(), ECachingMode::WriteAround));
    case V_FEATURE_STREAMABLE:
        return Answer(node.IsStreamable() ? V_TRUE : V_FALSE);
    case V_FEATURE_DEPRECATED:
        return Answer(node.IsDeprecated() ? V_TRUE : V_FALSE);
    case V_FEATURE_CHANGE_HOOK:
        return Answer(hooks_.IsWatched(node.GetName()) ? V_ENABLE : V_DISABLE);
    case V_FEATURE_POLLING_TIME:
        return Answer(control_.GetPollingTime(node, &thread_));
    case V_FEATURE_EXECUTE:
        if (const CCommandPtr command = &node) {
            return AnswerBoolean(command->IsDone());
        }
        return thread_.SetError(errors::InquireFlagNeedsCommand);
    case V_FEATURE_REPRESENTATION:
    case V_FEATURE_UNIT:
    case V_FEATURE_MIN:
    case V_FEATURE_MAX:
    case V_FEATURE_INCREMENT:
        return InquireNumberProperty(node);
    default:
        return InquireValue(node);
    }
}

template <typename Number>
void FeatureInquiry::InquireNumberProperty(Number& number) {
    switch (Operation()) {
    case V_FEATURE_REPRESENTATION:
        return Answer(HostCode(number.GetRepresentation(), ERepresentation::MACAddress));
    case V_FEATURE_UNIT:
        return AnswerNodeText(Utf8ToWString(number.GetUnit()));
    case V_FEATURE_MIN:
        return Answer(number.GetMin());
    case V_FEATURE_MAX:
        return Answer(number.GetMax());
    default:
        return Answer(number.GetInc());
    }
}

template void FeatureInquiry::InquireNumberProperty(IInteger& number);

void FeatureInquiry::InquireNumberProperty(INode& node) {
    switch (node.GetPrincipalInterfaceType()) {
    case EInterfaceType::Integer:
        return InquireNumberProperty(*CIntegerPtr(&node));
    case EInterfaceType::Float:
        return InquireNumberProperty(*CFloatPtr(&node));
    default:
        thread_.SetError(errors::InquireFlagNeedsNumber);
        if (Operation() == V_FEATURE_REPRESENTATION) {
            Answer(V_NULL);
        }
    }
}

void FeatureInquiry::InquireValue(INode& node) {
    if (Asks(V_FEATURE_SIZE)) {
        return AnswerSize(control_.GetFeatureValueSize(node.GetName(), Asks(V_NARROW_TEXT), &thread_));
    }
    const bool asksText = Operation() == V_FEATURE_VALUE_AS_STRING ||
                          (Operation() == V_FEATURE_VALUE && variable_.IsText()) || HasStringSizeModifier(inquiry_);
    if (!asksText && Operation() == V_FEATURE_VALUE && HoldsNumber(node)) {
        return InquireNumber(node);
    }
    if (!FindAvailable(node.GetName())) {
        return;
    }
    if (asksText) {
        return InquireFeatureText(node);
    }
    switch (node.GetPrincipalInterfaceType()) {
    case EInterfaceType::String:
        return WithoutArraySize(variable_.type) == V_TYPE_STRING ? InquireFeatureText(node)
                                                                 : ValidateFeatureValuePointer(&node, thread_);
    case EInterfaceType::Register:
        return InquireRegister(&node);
    default:
        return thread_.SetError(HoldsNumber(node) ? errors::InvalidInquireFlag : errors::UnknownFeatureType);
    }
}

/// This is the common inquiry, and each check of a feature's availability is a command to the board. Reading makes that
/// check anyway, so the lookup that explains a refusal is made only after one.
void FeatureInquiry::InquireNumber(INode& node) try {
    if (const CIntegerPtr integer = &node) {
        Answer(integer->GetValue(false, ignoreCache_));
    } else if (const CFloatPtr number = &node) {
        Answer(number->GetValue(false, ignoreCache_));
    } else if (const CBooleanPtr boolean = &node) {
        AnswerBoolean(boolean->GetValue(false, ignoreCache_));
    } else {
        AnswerEnumerationValue(CEnumerationPtr(&node)->GetIntValue(false, ignoreCache_));
    }
    if (thread_.HasError()) {
        ValidateFeatureValuePointer(&node, thread_);
    }
} catch (const GenICam::GenericException&) {
    if (FindAvailable(node.GetName())) {
        throw;
    }
}

void FeatureInquiry::InquireRegister(CRegisterPtr bytes) {
    if (inquiry_ != V_FEATURE_LENGTH && Operation() != V_FEATURE_VALUE) {
        thread_.SetError(errors::InvalidInquireFlag);
    } else if (!variable_.IsByteArray()) {
        ValidateFeatureValuePointer(bytes, thread_);
    } else if (inquiry_ == V_FEATURE_LENGTH) {
        AnswerInteger(bytes->GetLength(), variable_.address);
    } else {
        bytes->Get(static_cast<std::uint8_t*>(variable_.address), variable_.size, false, ignoreCache_);
    }
}

void FeatureInquiry::InquireFeatureText(INode& node) {
    const CValuePtr value = &node;
    if (!value) {
        return;
    }
    const GenICam::gcstring text = value->ToString(false, ignoreCache_);
    if (HasStringSizeModifier(inquiry_)) {
        const bool uncached = node.GetCachingMode() == ECachingMode::NoCache;
        AnswerSize(std::ssize(text) + 1 + (uncached ? kUncachedTextMargin : 0));
    } else if (Asks(V_FEATURE_LENGTH)) {
        AnswerSize(std::ssize(text) + 1);
    } else if (Operation() != V_FEATURE_VALUE_AS_STRING && (Operation() != V_FEATURE_VALUE || !variable_.IsText())) {
        thread_.SetError(errors::InvalidInquireFlag);
    } else if (const std::wstring wide = Utf8ToWString(text); Fits(wide)) {
        CopyText(wide);
    } else {
        thread_.SetError(errors::ArrayTooSmall);
    }
}

void FeatureInquiry::Answer(std::int64_t value) {
    WriteUserValueFromInt64(variable_.DefaultingTo(V_TYPE_INT64), value, thread_);
}

void FeatureInquiry::Answer(double value) {
    WriteUserValueFromDouble(variable_.DefaultingTo(V_TYPE_DOUBLE), value, thread_);
}

void FeatureInquiry::AnswerBoolean(bool value) {
    WriteUserValueFromInt32(variable_.DefaultingTo(V_TYPE_BOOLEAN), value, thread_);
}

void FeatureInquiry::AnswerEnumerationValue(std::int64_t value) {
    if (variable_.type == V_TYPE_ENUMERATION) {
        AnswerInteger(value, variable_.address);
    } else {
        Answer(value);
    }
}

void FeatureInquiry::AnswerSize(std::int64_t size) {
    WriteUserValueFromUInt64(IsNumericDataType(variable_.type) ? variable_ : variable_.As(V_TYPE_INT64), size, thread_);
}

bool FeatureInquiry::AnswerTextSize(std::size_t length) {
    const std::int64_t characters = static_cast<std::int64_t>(length) + 1;
    if (HasStringSizeModifier(inquiry_)) {
        Answer(characters);
    } else if (Asks(V_FEATURE_SIZE)) {
        Answer(Asks(V_NARROW_TEXT) ? characters : characters * std::int64_t{sizeof(wchar_t)});
    } else {
        return false;
    }
    return true;
}

void FeatureInquiry::AnswerNodeText(const std::wstring& text) {
    if (!AnswerTextSize(text.size())) {
        CopyTextOrReport(text);
    }
}

void FeatureInquiry::AnswerElementName(const GenICam::gcstring& name) {
    if (AnswerTextSize(name.size())) {
        return;
    }
    if (variable_.IsText() || variable_.type == V_DEFAULT) {
        CopyTextOrReport(Utf8ToWString(name));
    } else {
        thread_.SetError(errors::InvalidUserVarType);
    }
}

std::int64_t FeatureInquiry::TextCapacity() const {
    return variable_.size / std::int64_t{sizeof(wchar_t)};
}

void FeatureInquiry::CopyText(const std::wstring& text) const {
    if (TextCapacity() > 0) {
        AnswerText(std::wstring_view(text).substr(0, TextCapacity() - 1), 0, variable_.address);
    }
}

void FeatureInquiry::CopyTextOrReport(const std::wstring& text) {
    CopyText(text);
    if (!Fits(text)) {
        thread_.SetError(errors::ArrayTooSmall);
    }
}
