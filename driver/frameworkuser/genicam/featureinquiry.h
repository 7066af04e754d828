#pragma once

#include "driver/frameworkuser/genicam/genicamproxy.h"
#include "driver/frameworkuser/genicam/uservalue.h"

#include <optional>
#include <string_view>

class FeatureHookController;

/// One inquiry about a feature, from its arguments to the answer. `InquireFeature` makes one for each call and catches
/// the GenICam exceptions that pass through it.
class FeatureInquiry {
public:
    FeatureInquiry(GenICamProxy& control, const FeatureHookController& hooks, std::int64_t inquireType,
                   std::string_view name, UserValue variable, VDDriverThreadContext& thread);

    void Run();

private:
    std::int64_t Operation() const { return inquiry_ & V_FEATURE_OPERATION_MASK; }
    std::int64_t Index() const { return inquiry_ & V_ELEMENT_INDEX_MASK; }
    bool Asks(std::int64_t modifier) const { return (inquiry_ & modifier) != 0; }

    template <typename T = GenApi::INode>
    std::optional<GenApi::CPointer<T>> FindAvailable(std::string_view name) {
        return control_.GetFeatureNode<T>(name, FeatureAccessCheck::CheckAvailable, &thread_);
    }

    // The composite types. False leaves the request to the main path.
    bool InquireFeatureSpecialType();
    bool InquireInt32();
    bool InquireEnumerationAsInteger(GenApi::CEnumerationPtr enumeration);
    bool InquireEnumerationAsText(GenApi::CEnumerationPtr enumeration);
    void InquireValueAsText(GenApi::CValuePtr value);
    void AnswerCompositeText(const GenICam::gcstring& text, bool lengthOnly);
    std::uint64_t CompositeEntryIndex() const;

    // The element lists. Each answers the node that the inquiry goes on with, or null when it has ended.
    GenApi::INode* ResolveElement(GenApi::INode& feature);
    GenApi::INode* ResolveSelectedFeature(GenApi::INode& feature);
    GenApi::INode* ResolveEnumEntry(GenApi::CEnumerationPtr enumeration);
    GenApi::INode* ResolveSelector(GenApi::INode& feature);
    void InquireValidValues(GenApi::INode& feature);
    template <typename Number>
    void AnswerElement(const std::vector<Number>& values);

    // What is asked about one node.
    void InquireNode(GenApi::INode& node);
    void InquireNumberProperty(GenApi::INode& node);
    template <typename Number>
    void InquireNumberProperty(Number& number);
    void InquireValue(GenApi::INode& node);
    void InquireNumber(GenApi::INode& node);
    void InquireRegister(GenApi::CRegisterPtr bytes);
    void InquireFeatureText(GenApi::INode& node);

    // Answers, in the type that suits them when the application left it open.
    void Answer(std::int64_t value);
    void Answer(double value);
    void AnswerBoolean(bool value);
    void AnswerEnumerationValue(std::int64_t value);
    /// A size is a 64-bit integer also when the variable's type is that of the thing measured.
    void AnswerSize(std::int64_t size);
    /// False when the text itself is asked for.
    bool AnswerTextSize(std::size_t length);
    void AnswerNodeText(const std::wstring& text);
    void AnswerElementName(const GenICam::gcstring& name);

    // Copies into a text variable. Both cut a text that does not fit; the second also records that.
    std::int64_t TextCapacity() const;
    bool Fits(const std::wstring& text) const { return std::ssize(text) < TextCapacity(); }
    void CopyText(const std::wstring& text) const;
    void CopyTextOrReport(const std::wstring& text);

    GenICamProxy& control_;
    const FeatureHookController& hooks_;
    const std::int64_t inquiry_;
    const bool ignoreCache_;
    const std::string_view name_;
    const UserValue variable_;
    VDDriverThreadContext& thread_;
};
