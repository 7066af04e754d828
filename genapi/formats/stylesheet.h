#pragma once

#include <string>
#include <string_view>

namespace GenApi {

/// Transforms a document by an XSLT file, through MSXML. All texts are UTF-8. Throws `GenICam::RuntimeException`,
/// also when the result is empty.
std::string TransformXml(std::string_view document, std::string_view styleSheetPath);

} // namespace GenApi
