#pragma once

#include "genapi/inodemap.h"

#include <cstddef>
#include <memory>

namespace GenApi {

enum class EContentType {
    Xml = 0,
    /// A ZIP archive whose first ".xml" member is the description.
    ZippedXml = 1,
};

/// Makes node maps from one description. Whatever is wrong with the archive, the XML or the nodes throws
/// `GenICam::RuntimeException` with the place of the fault.
class CNodeMapFactory {
public:
    /// Unpacks and copies the description; `data` is not needed afterwards.
    CNodeMapFactory(EContentType contentType, const void* data, std::size_t size);

    /// A new node map, whose ports are not connected yet.
    std::unique_ptr<INodeMap> CreateNodeMap(const GenICam::gcstring& deviceName = "Device") const;

    /// The description as transformed by the XSLT file at the UTF-8 path.
    GenICam::gcstring ApplyStyleSheet(const GenICam::gcstring& styleSheetPath) const;

private:
    GenICam::gcstring xml_;
};

} // namespace GenApi
