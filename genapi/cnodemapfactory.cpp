/*
 * Turns description bytes into XML text once, in the constructor, and derives node maps and style
 * sheet output from that stored copy. The constructor does not parse the text, and each
 * `CreateNodeMap` parses it anew.
 */
#include "genapi/cnodemapfactory.h"

#include "genapi/engine/nodemap.h"
#include "genapi/formats/stylesheet.h"
#include "genapi/formats/ziparchive.h"

namespace GenApi {
namespace {

std::string UnpackDescription(std::string_view bytes) {
    const ZipArchive archive(bytes);
    for (const ZipArchive::Member& member : archive.Members()) {
        // The match is case-sensitive, so a member named `A.XML` is passed over.
        if (member.name.ends_with(".xml"))
            return archive.Extract(member, kMaxXmlSize);
    }
    throw GenICam::RuntimeException("ZIP archive: no member is an XML file.");
}

} // namespace

CNodeMapFactory::CNodeMapFactory(EContentType contentType, const void* data, std::size_t size) {
    // Null `data` counts as empty input, whatever `size` says.
    const std::string_view bytes(static_cast<const char*>(data), data ? size : 0);
    xml_ = contentType == EContentType::ZippedXml ? UnpackDescription(bytes) : std::string(bytes);
}

std::unique_ptr<INodeMap> CNodeMapFactory::CreateNodeMap(const GenICam::gcstring& deviceName) const {
    return std::make_unique<NodeMap>(ParseXml(xml_), deviceName);
}

GenICam::gcstring CNodeMapFactory::ApplyStyleSheet(const GenICam::gcstring& styleSheetPath) const {
    return TransformXml(xml_, styleSheetPath);
}

} // namespace GenApi
