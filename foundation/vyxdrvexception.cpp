#include "foundation/vyxdrvexception.h"

#include "foundation/textconversion.h"

namespace {

std::wstring Opening(const std::wstring& description, const std::wstring& typeName) {
    if (description.empty())
        return (typeName.empty() ? L"Exception" : typeName) + L" thrown";
    return typeName.empty() ? description : description + L" : " + typeName + L" thrown";
}

std::wstring Position(const ExceptionSourceInfo& source) {
    const std::wstring baseName = source.sourceFile.substr(source.sourceFile.find_last_of(L"/\\") + 1);
    return L" (file '" + baseName + L"', line " + std::to_wstring(source.line) + L")";
}

} // namespace

VyxDrvException::VyxDrvException(std::wstring description, ExceptionSourceInfo source, ErrorId error)
    : description_(std::move(description)), source_(std::move(source)), error_(error),
      formattedText_(Opening(description_, source_.typeName) + Position(source_)),
      narrowText_(WideToAnsiString(formattedText_)) {}
