// Inquiries about the elements of a feature, and those with a composite type.

#include "driver/frameworkuser/genicam/featureinquiry.h"

#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/hosttext.h"
#include "foundation/textconversion.h"
#include "genapi/cselectorset.h"

using namespace GenApi;
using enum FeatureAccessCheck;

// The masked list modifier picks the resolver, and an inquiry that carries none goes on with the
// feature itself. Valid values are numbers without a node of their own, so they are answered here
// and end the inquiry.
INode* FeatureInquiry::ResolveElement(INode& feature) {
    switch (inquiry_ & V_ELEMENT_LIST_MASK) {
    case V_SELECTED_FEATURE:
        return ResolveSelectedFeature(feature);
    case V_ENUM_ENTRY:
        // The conversion to CEnumerationPtr gives an empty pointer for a node of another type,
        // which ResolveEnumEntry reports as FeatureMustBeEnumeration.
        return ResolveEnumEntry(&feature);
    case V_FEATURE_SELECTOR:
        return ResolveSelector(feature);
    case V_VALID_VALUE:
        InquireValidValues(feature);
        return nullptr;
    default:
        return &feature;
    }
}

INode* FeatureInquiry::ResolveSelectedFeature(INode& feature) {
    // The count concerns the whole list, so it is answered before the index is used.
    if (Operation() == V_ELEMENT_COUNT) {
        Answer(GenICamProxy::GetSelectedFeatureCount(&feature));
        return nullptr;
    }
    // Where nothing is selected the pointer is empty, and using it throws.
    return &*GenICamProxy::GetSelectedFeature(&feature, Index(), thread_);
}

INode* FeatureInquiry::ResolveEnumEntry(CEnumerationPtr enumeration) {
    if (!enumeration) {
        thread_.SetError(errors::FeatureMustBeEnumeration);
        return nullptr;
    }
    if (Operation() == V_ELEMENT_COUNT) {
        Answer(GenICamProxy::GetEnumEntryCount(enumeration, &thread_));
        return nullptr;
    }
    // Only a display-name inquiry asks for the display name. The other operations need the name by
    // which GetEnumEntry finds the entry below.
    const auto name =
        GenICamProxy::GetEnumEntryName(Index(), enumeration, Operation() == V_FEATURE_DISPLAY_NAME, thread_);
    if (!name) {
        return nullptr;
    }
    switch (Operation()) {
    case V_FEATURE_NAME:
    case V_FEATURE_DISPLAY_NAME:
        AnswerElementName(*name);
        return nullptr;
    case V_FEATURE_VALUE:
        // The entry only has to pass CheckImplemented here, while the composite integer type asks
        // for CheckAvailable.
        if (const CEnumEntryPtr entry = control_.GetEnumEntry(enumeration, *name, CheckImplemented, &thread_)) {
            AnswerEnumerationValue(entry->GetValue());
        }
        return nullptr;
    // These properties belong to the entry's own node, which takes the place of the enumeration
    // for the rest of the inquiry.
    case V_FEATURE_TOOLTIP:
    case V_FEATURE_DESCRIPTION:
    case V_FEATURE_ACCESS_MODE:
    case V_FEATURE_VISIBILITY:
    case V_FEATURE_CACHING_MODE:
    case V_FEATURE_STREAMABLE:
        return CNodePtr(control_.GetEnumEntry(enumeration, *name, CheckImplemented, &thread_)).Get();
    default:
        return nullptr;
    }
}

// Only a name inquiry goes on, with the selector's node in place of the feature's. With two
// selectors, indexes 0 and 1 resolve to a node and index 2 sets InvalidElementNumber.
INode* FeatureInquiry::ResolveSelector(INode& feature) {
    const value_vector selectors = CSelectorSet(&feature).GetSelectorList(true);
    if (Operation() == V_ELEMENT_COUNT) {
        Answer(std::ssize(selectors));
    } else if (Operation() == V_FEATURE_NAME && Index() < std::ssize(selectors)) {
        return selectors[Index()]->GetNode();
    } else if (Operation() == V_FEATURE_NAME) {
        thread_.SetError(errors::InvalidElementNumber);
    }
    return nullptr;
}

// The element type decides which Answer overload is used, the integer or the floating-point one.
// For a list of three values the count is 3, indexes 0 to 2 give a value, and index 3 sets
// InvalidElementNumber.
template <typename Number>
void FeatureInquiry::AnswerElement(const std::vector<Number>& values) {
    if (Operation() == V_ELEMENT_COUNT) {
        Answer(std::ssize(values));
    } else if (Operation() == V_FEATURE_VALUE && Index() < std::ssize(values)) {
        Answer(values[Index()]);
    } else if (Operation() == V_FEATURE_VALUE) {
        thread_.SetError(errors::InvalidElementNumber);
    }
}

// The principal interface type decides how the node is read, so a feature that is neither an
// integer nor a float, such as an enumeration, ends with InquireTypeNeedsNumber.
void FeatureInquiry::InquireValidValues(INode& feature) {
    switch (feature.GetPrincipalInterfaceType()) {
    case EInterfaceType::Integer:
        return AnswerElement(CIntegerPtr(&feature)->GetListOfValidValues());
    case EInterfaceType::Float:
        return AnswerElement(CFloatPtr(&feature)->GetListOfValidValues());
    default:
        return thread_.SetError(errors::InquireTypeNeedsNumber);
    }
}

// The type of the application's variable, not that of the feature, selects the branch.
bool FeatureInquiry::InquireFeatureSpecialType() {
    switch (variable_.type) {
    case V_TYPE_INT32:
        return InquireInt32();
    case kEnumerationAsInteger:
    case kEnumerationAsText:
        if (const auto enumeration =
                control_.GetFeatureNode<IEnumeration>(name_, CheckAvailable, &thread_, variable_.type)) {
            return variable_.IsText() ? InquireEnumerationAsText(*enumeration)
                                      : InquireEnumerationAsInteger(*enumeration);
        }
        return false;
    case kValueAsText:
    case kRegisterAsText:
        if (const auto node = FindAvailable(name_)) {
            // Going through CRegisterPtr makes the pointer empty for a node that is not a
            // register, so that reading its text throws instead of answering with another kind of
            // value.
            InquireValueAsText(variable_.type == kRegisterAsText ? CValuePtr(CRegisterPtr(*node)) : CValuePtr(*node));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The whole inquiry is compared, not just its operation, so that one with a further modifier or an
// index is left to the main path. The node is looked up only after that comparison has succeeded.
bool FeatureInquiry::InquireInt32() {
    const bool asksLimit = inquiry_ == V_FEATURE_MIN || inquiry_ == V_FEATURE_MAX || inquiry_ == V_FEATURE_INCREMENT;
    const auto integer = asksLimit || inquiry_ == V_DEFAULT ? FindAvailable<IInteger>(name_) : std::nullopt;
    if (!integer) {
        return false;
    }
    if (asksLimit) {
        InquireNumberProperty(**integer);
    } else {
        // The first argument switches verification off; the second decides whether the node's
        // cached value is bypassed.
        Answer((*integer)->GetValue(false, ignoreCache_));
    }
    return true;
}

/// An operation or another modifier added to the index makes it one that no enumeration has.
std::uint64_t FeatureInquiry::CompositeEntryIndex() const {
    // For example, V_ENUM_ENTRY + V_STRING_SIZE + 2 leaves 2.
    return inquiry_ & ~(V_ENUM_ENTRY | V_FEATURE_LENGTH | V_STRING_SIZE);
}

bool FeatureInquiry::InquireEnumerationAsInteger(CEnumerationPtr enumeration) {
    if (inquiry_ == V_DEFAULT) {
        AnswerInteger(enumeration->GetIntValue(false, ignoreCache_), variable_.address);
        return true;
    }
    if (inquiry_ == V_ELEMENT_COUNT) {
        AnswerInteger(GenICamProxy::GetEnumEntryCount(enumeration, &thread_), variable_.address);
        return true;
    }
    // The plain value and the count were matched exactly above, so what remains is either about
    // one entry or not for this type.
    if (!Asks(V_ENUM_ENTRY)) {
        return false;
    }
    const auto name = GenICamProxy::GetEnumEntryName(CompositeEntryIndex(), enumeration, false, thread_);
    if (!name) {
        return false;
    }
    // The listed entry that cannot be used keeps the error that says why: left to the main path, the inquiry would
    // end with neither an answer nor an error.
    if (const CEnumEntryPtr entry = control_.GetEnumEntry(enumeration, *name, CheckAvailable, &thread_)) {
        AnswerInteger(entry->GetValue(), variable_.address);
    }
    return true;
}

bool FeatureInquiry::InquireEnumerationAsText(CEnumerationPtr enumeration) {
    // The order matters: the count must match exactly, then the entry bit is tested, and only an
    // inquiry without that bit is taken to be about the current value.
    if (inquiry_ == V_ELEMENT_COUNT) {
        AnswerInteger(GenICamProxy::GetEnumEntryCount(enumeration, &thread_), variable_.address);
    } else if (Asks(V_ENUM_ENTRY)) {
        if (const auto name = GenICamProxy::GetEnumEntryName(CompositeEntryIndex(), enumeration, false, thread_)) {
            // The length is tested as a bit because an entry inquiry also carries its index.
            // InquireValueAsText can compare the whole inquiry, since no index is expected there.
            AnswerCompositeText(*name, Asks(V_FEATURE_LENGTH) || HasStringSizeModifier(inquiry_));
        }
    } else if (inquiry_ == V_DEFAULT || inquiry_ == V_FEATURE_LENGTH || HasStringSizeModifier(inquiry_)) {
        InquireValueAsText(enumeration);
    } else {
        return false;
    }
    return true;
}

// Serves enumerations, registers and other values alike, since each node with a value can give it
// as text. For an enumeration that is the name of the current entry.
void FeatureInquiry::InquireValueAsText(CValuePtr value) {
    AnswerCompositeText(value->ToString(false, ignoreCache_),
                        inquiry_ == V_FEATURE_LENGTH || HasStringSizeModifier(inquiry_));
}

void FeatureInquiry::AnswerCompositeText(const GenICam::gcstring& text, bool lengthOnly) {
    if (lengthOnly) {
        // The size includes the terminating null, so "Mono8" answers 6.
        AnswerInteger(std::ssize(text) + 1, variable_.address);
    } else {
        CopyText(Utf8ToWString(text));
    }
}
