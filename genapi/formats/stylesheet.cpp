#include "genapi/formats/stylesheet.h"

#include "genapi/exceptions.h"
#include "genapi/formats/text.h"

#include <windows.h>

#include <msxml2.h>
#include <wrl/client.h>

#include <filesystem>
#include <memory>

namespace GenApi {
namespace {

using Microsoft::WRL::ComPtr;

struct FreeString {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using UniqueString = std::unique_ptr<OLECHAR, FreeString>;

/// Lets the thread use COM. A thread that has joined another kind of apartment can do so already.
class Apartment {
public:
    Apartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    ~Apartment() {
        if (joined_)
            CoUninitialize();
    }

private:
    bool joined_;
};

ComPtr<IXMLDOMDocument> CreateDocument() {
    CLSID documentClass{};
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &documentClass)) ||
        FAILED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                IID_PPV_ARGS_Helper(&document))))
        throw GenICam::RuntimeException("MSXML 6 is not available.");
    document->put_async(VARIANT_FALSE);
    return document;
}

bool LoadText(IXMLDOMDocument& document, std::string_view xml) {
    const UniqueString text(SysAllocString(ToWide(WithoutByteOrderMark(xml)).c_str()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return text && document.loadXML(text.get(), &loaded) == S_OK && loaded;
}

bool LoadFile(IXMLDOMDocument& document, std::string_view path) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(ToWide(path), error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return false;

    const UniqueString name(SysAllocString(file.c_str()));
    VARIANT source{};
    source.vt = VT_BSTR;
    source.bstrVal = name.get();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return name && document.load(source, &loaded) == S_OK && loaded;
}

} // namespace

std::string TransformXml(std::string_view document, std::string_view styleSheetPath) {
    const Apartment apartment;
    const auto source = CreateDocument();
    if (!LoadText(*source.Get(), document))
        throw GenICam::RuntimeException("The description is not well-formed XML.");
    const auto styleSheet = CreateDocument();
    if (!LoadFile(*styleSheet.Get(), styleSheetPath))
        throw GenICam::RuntimeException(Concat("The style sheet '", styleSheetPath, "' cannot be loaded."));

    BSTR output = nullptr;
    const HRESULT result = source->transformNode(styleSheet.Get(), &output);
    const UniqueString owner(output);
    if (result != S_OK || SysStringLen(output) == 0)
        throw GenICam::RuntimeException(Concat("The style sheet '", styleSheetPath, "' cannot be applied."));
    return ToUtf8({output, SysStringLen(output)});
}

} // namespace GenApi
