#pragma once

#include "driver/frameworkuser/genicam/hostobjectclasstable.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

/// A zipped node-map description in the module's image.
struct EmbeddedXmlResource {
    std::wstring name;
    std::span<const std::byte> bytes; ///< Valid while the module is loaded.
};

/// What the name of a resource says about its description.
struct NodeMapResourceInfo {
    std::wstring name;
    NodeMapKind kind = NodeMapKind::None;
    bool hasObjectIdTag = false; ///< The description is bound to one host object.
};

/// The module's named resources of type "GENICAM_XMLs", in the order in which Windows lists them; none while the
/// module's handle is not known.
std::vector<EmbeddedXmlResource> LoadEmbeddedXmlResources();

NodeMapResourceInfo ParseNodeMapResourceName(const std::wstring& name);
