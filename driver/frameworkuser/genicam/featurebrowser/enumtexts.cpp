/*
 * Turns GenApi enumeration values into words by position: each function hands its list to TextOf,
 * which takes the value as the index. The lists must therefore follow the numeric order of the
 * enumerators, and a word left out would shift all later ones.
 */
#include "driver/frameworkuser/genicam/featurebrowser/enumtexts.h"

#include <initializer_list>

using namespace GenApi;

namespace {

/// `texts` are those of the values from 0 on.
std::string_view TextOf(auto value, std::initializer_list<const char*> texts, const char* otherwise = "") {
    // A negative value becomes a huge index, and so gets the fallback like any other value past
    // the list.
    const auto index = static_cast<std::size_t>(value);
    // The words are string literals, so the returned view stays valid after the list is gone.
    return index < texts.size() ? std::data(texts)[index] : otherwise;
}

} // namespace

std::string_view AccessModeToText(EAccessMode mode) {
    // Value 4 gives "ReadWrite"; 5 and 6 share one word.
    return TextOf(mode,
                  {"NotImplemented", "NotAvailable", "WriteOnly", "ReadOnly", "ReadWrite", "Undefined", "Undefined"});
}

std::string_view CachingModeToText(ECachingMode mode) {
    return TextOf(mode, {"NoCache", "WriteThrough", "WriteAround", "Undefined"});
}

std::string_view DisplayNotationToText(EDisplayNotation notation) {
    return TextOf(notation, {"Automatic", "Fixed", "Scientific", "Undefined"});
}

std::string_view IncModeToText(EIncMode mode) {
    return TextOf(mode, {"None", "Fixed", "List"}, "None");
}

std::string_view InterfaceTypeToText(EInterfaceType type) {
    return TextOf(type, {"Value", "Base", "Integer", "Boolean", "Command", "Float", "String", "Register", "Category",
                         "Enumeration", "EnumEntry", "Port"});
}

std::string_view NameSpaceToText(ENameSpace nameSpace) {
    return TextOf(nameSpace, {"Custom", "Standard", "Undefined"});
}

std::string_view RepresentationToText(ERepresentation representation) {
    return TextOf(representation, {"Linear", "Logarithmic", "Boolean", "PureNumber", "HexNumber", "IPV4Address",
                                   "MACAddress", "Undefined"});
}

std::string_view VisibilityToText(EVisibility visibility) {
    // GenApi's Undefined does not follow directly on Invisible, so it is matched by name in the
    // fallback.
    return TextOf(visibility, {"Beginner", "Expert", "Guru", "Invisible"},
                  visibility == EVisibility::Undefined ? "Undefined" : "");
}
