#pragma once

#include "genapi/types.h"

#include <string_view>

// The words by which browser clients know the values of GenApi's enumerations. A value without one gives the empty
// text.

std::string_view AccessModeToText(GenApi::EAccessMode mode);
std::string_view CachingModeToText(GenApi::ECachingMode mode);
std::string_view DisplayNotationToText(GenApi::EDisplayNotation notation);
/// An unknown mode is "None".
std::string_view IncModeToText(GenApi::EIncMode mode);
std::string_view InterfaceTypeToText(GenApi::EInterfaceType type);
std::string_view NameSpaceToText(GenApi::ENameSpace nameSpace);
std::string_view RepresentationToText(GenApi::ERepresentation representation);
std::string_view VisibilityToText(GenApi::EVisibility visibility);
