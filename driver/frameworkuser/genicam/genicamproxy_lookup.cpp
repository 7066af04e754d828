// Finding features, enumeration entries and selected features.

#include "driver/frameworkuser/genicam/genicamproxy.h"

#include "driver/command/vddriverthreadcontext.h"
#include "driver/frameworkuser/genicam/featureerrors.h"
#include "driver/frameworkuser/genicam/uservalue.h"

using namespace GenApi;
using GenICam::gcstring;
using enum FeatureAccessCheck;

namespace {

bool SuitsFeatureType(CNodePtr node, std::int64_t featureType) {
    switch (featureType) {
    case V_TYPE_BOOLEAN:
        return bool(CBooleanPtr(node));
    case V_TYPE_COMMAND:
        return bool(CCommandPtr(node));
    case V_TYPE_CATEGORY:
        return bool(CCategoryPtr(node));
    case V_TYPE_INT64:
        return bool(CIntegerPtr(node));
    case V_TYPE_DOUBLE:
        return bool(CFloatPtr(node));
    case V_TYPE_STRING:
        return bool(CStringPtr(node));
    case V_TYPE_ENUMERATION:
    case kEnumerationAsInteger:
    case kEnumerationAsText:
        return bool(CEnumerationPtr(node));
    default:
        return true;
    }
}

/// Why an access mode fails a check, as the end of a sentence about the node; null when it passes.
const wchar_t* Refusal(EAccessMode mode, FeatureAccessCheck check) {
    switch (check) {
    case CheckReadable:
        return IsReadable(mode) ? nullptr : L"cannot be read.";
    case CheckWritable:
        return IsWritable(mode) ? nullptr : L"cannot be written.";
    case CheckImplemented:
        return IsImplemented(mode) ? nullptr : L"is not implemented.";
    case CheckAvailable:
        return IsAvailable(mode) ? nullptr : L"is not available.";
    default:
        return nullptr;
    }
}

/// A feature that is not available says so, rather than that it cannot be read or written.
const wchar_t* FeatureRefusal(const INode& node, FeatureAccessCheck check) {
    if (check == CheckNone) {
        return nullptr;
    }
    const EAccessMode mode = node.GetAccessMode();
    return Refusal(mode, check != CheckImplemented && !IsAvailable(mode) ? CheckAvailable : check);
}

std::wstring NameOf(CEnumerationPtr enumeration) {
    return ErrorTextOf(enumeration->GetNode()->GetName());
}

/// Nothing for a node that is neither a category nor a selector.
std::optional<value_vector> SelectedFeatures(CNodePtr node) try {
    if (const CCategoryPtr category = node) {
        return GenICamProxy::FilterFeatures(category->GetFeatures(), EVisibility::Invisible);
    }
    if (node->IsSelector()) {
        return GenICamProxy::FilterFeatures(node->GetSelectedFeatures(), EVisibility::Invisible);
    }
    return std::nullopt;
} catch (const GenICam::GenericException&) {
    return std::nullopt;
}

} // namespace

std::wstring GenICamProxy::CameraInfoText() {
    return L"Camera specific info: Error occurred on the " +
           ErrorTextOf(GetDeviceVendorName() + " " + GetDeviceModelName()) + L".";
}

INode* GenICamProxy::FindFeature(std::string_view name, FeatureAccessCheck check, ErrorSink sink,
                                 std::int64_t featureType) try {
    if (!HasNodeMap()) {
        if (sink != nullptr) {
            sink->SetErrorWithTexts(errors::kFeatureAccess, L"The camera's node map is not yet initialized.");
        }
        return nullptr;
    }

    // The texts read the device's names, so they are composed only when they will be kept.
    const auto reports = [&] { return sink != nullptr && !sink->HasError(); };
    INode* node = nodeMap_->_GetNode(name);
    if (node == nullptr) {
        if (reports()) {
            const std::wstring text = L"The device does not have a \"" + ErrorTextOf(name) + L"\" feature.";
            sink->SetErrorSubWithTexts(errors::FeatureNotFound, CameraInfoText().c_str(), text.c_str());
        }
        return nullptr;
    }
    if (!SuitsFeatureType(node, featureType)) {
        if (reports()) {
            ReportDataTypeMismatch(node, *sink);
        }
        return nullptr;
    }
    if (const wchar_t* refusal = FeatureRefusal(*node, check)) {
        if (reports()) {
            const std::wstring text =
                L"Cannot access the camera's \"" + ErrorTextOf(name) + L"\" feature. It " + refusal;
            sink->SetErrorWithTexts(errors::kFeatureAccess, CameraInfoText().c_str(), text.c_str());
        }
        return nullptr;
    }
    return node;
} catch (const GenICam::GenericException& exception) {
    if (sink != nullptr) {
        const std::wstring text = L"GenICam exception occurred accessing feature \"" + ErrorTextOf(name) + L"\".";
        sink->SetErrorWithTexts(errors::kFeatureAccess, text.c_str(), DescriptionText(exception.what()).c_str());
    }
    return nullptr;
}

CEnumEntryPtr GenICamProxy::GetEnumEntry(CEnumerationPtr enumeration, const gcstring& entryName,
                                         FeatureAccessCheck check, ErrorSink sink) try {
    IEnumEntry* entry = enumeration->GetEntryByName(entryName);
    if (entry == nullptr) {
        if (sink != nullptr) {
            const std::wstring text = L"The device does not have a <" + ErrorTextOf(entryName) +
                                      L"> entry name in the <" + NameOf(enumeration) + L"> feature.";
            sink->SetErrorSubWithTexts(errors::FeatureNotFound, CameraInfoText().c_str(), text.c_str());
        }
        return nullptr;
    }
    if (const wchar_t* refusal = Refusal(entry->GetAccessMode(), check)) {
        if (sink != nullptr) {
            const std::wstring text = L"Cannot access the camera's <" + ErrorTextOf(entryName) + L"> entry in the <" +
                                      NameOf(enumeration) + L"> feature. Entry " + refusal;
            sink->SetErrorWithTexts(errors::kFeatureAccess, CameraInfoText().c_str(), text.c_str());
        }
        return nullptr;
    }
    return entry;
} catch (const GenICam::GenericException& exception) {
    if (sink != nullptr) {
        ReportGenICamException(errors::kFeatureAccess, exception.what(),
                               L"Cannot access the camera's <" + ErrorTextOf(entryName) +
                                   L"> enumeration entry in the <" + NameOf(enumeration) + L"> feature.",
                               *sink);
    }
    return nullptr;
}

GenICam::gcstring_vector GenICamProxy::GetEnumEntryNames(CEnumerationPtr enumeration, bool displayNames,
                                                         ErrorSink sink) {
    GenICam::gcstring_vector names;
    try {
        for (INode* entry : enumeration->GetEntries()) {
            if (IsImplemented(entry->GetAccessMode())) {
                names.push_back(displayNames ? entry->GetDisplayName() : CEnumEntryPtr(entry)->GetSymbolic());
            }
        }
    } catch (const GenICam::GenericException& exception) {
        if (sink != nullptr) {
            const std::wstring text = L"Cannot access the camera's <" + NameOf(enumeration) + L"> feature.";
            sink->SetErrorWithTexts(errors::kFeatureAccess, L"A GenICam exception occurred",
                                    DescriptionText(exception.what()).c_str(), text.c_str());
        }
    }
    return names;
}

std::optional<gcstring> GenICamProxy::GetEnumEntryName(std::uint64_t index, CEnumerationPtr enumeration,
                                                       bool displayNames, VDDriverThreadContext& thread) {
    GenICam::gcstring_vector names = GetEnumEntryNames(enumeration, displayNames, &thread);
    if (index >= names.size()) {
        thread.SetError(errors::InvalidElementNumber);
        return std::nullopt;
    }
    return std::move(names[index]);
}

std::int64_t GenICamProxy::GetEnumEntryCount(CEnumerationPtr enumeration, ErrorSink sink) {
    return std::ssize(GetEnumEntryNames(enumeration, false, sink));
}

std::int64_t GenICamProxy::GetSelectedFeatureCount(CNodePtr node) {
    const auto features = SelectedFeatures(node);
    return features ? std::ssize(*features) : 0;
}

CNodePtr GenICamProxy::GetSelectedFeature(CNodePtr node, std::int64_t index, VDDriverThreadContext& thread) {
    const auto features = SelectedFeatures(node);
    if (!features) {
        return nullptr;
    }
    if (index < 0 || index >= std::ssize(*features)) {
        thread.SetError(errors::ElementNotFound);
        return nullptr;
    }
    return (*features)[index]->GetNode();
}

value_vector GenICamProxy::FilterFeatures(const value_vector& features, EVisibility highest) {
    value_vector kept;
    for (IValue* feature : features) {
        const CNodePtr node = feature;
        if (IsImplemented(node->GetAccessMode()) && node->IsFeature() && node->GetVisibility() <= highest) {
            kept.push_back(feature);
        }
    }
    return kept;
}
