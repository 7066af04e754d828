#include "genapi/formats/xmlelement.h"

#include "genapi/exceptions.h"
#include "genapi/formats/text.h"

#include <windows.h>

#include <shlwapi.h>
#include <wrl/client.h>
#include <xmllite.h>

#include <algorithm>

namespace GenApi {
namespace {

using Microsoft::WRL::ComPtr;

constexpr std::size_t kMaxDepth = 32;
/// Elements and attributes together. Each costs far more memory than the few bytes it takes to write one.
constexpr std::size_t kMaxItems = 200'000;

[[noreturn]] void FailAt(std::size_t line, std::string_view problem) {
    throw GenICam::RuntimeException(Concat("XML line ", std::to_string(line), ": ", problem));
}

/// XmlLite stays loaded once it has been found.
ComPtr<IXmlReader> CreateReader() {
    static const HMODULE library = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const auto create = reinterpret_cast<decltype(&CreateXmlReader)>(
        reinterpret_cast<void*>(library ? GetProcAddress(library, "CreateXmlReader") : nullptr));
    ComPtr<IXmlReader> reader;
    if (!create || FAILED(create(IID_PPV_ARGS(&reader), nullptr)))
        throw GenICam::RuntimeException("The XML reader of xmllite.dll is not available.");
    return reader;
}

/// The document under a declaration that is known to be sound: some readers end the process when their input stops
/// within the declaration, or right after it.
std::string WithOwnDeclaration(std::string_view document) {
    if (ToWide(document).empty() || document.find('\0') != document.npos)
        FailAt(1, "the document is not UTF-8 text.");
    document = WithoutByteOrderMark(document);
    if (const std::size_t end = document.find("?>"); document.starts_with("<?xml ") && end != document.npos)
        document.remove_prefix(end + 2);
    return Concat("<?xml version='1.0' encoding='utf-8'?> ", document);
}

class Parser {
public:
    explicit Parser(std::string_view document) : reader_(CreateReader()), budget_(document.size()) {
        const auto size = static_cast<UINT>(document.size());
        // The toolchain's ComPtr::Attach adds a reference of its own, which would keep every copy of a document alive.
        *stream_.GetAddressOf() = SHCreateMemStream(reinterpret_cast<const BYTE*>(document.data()), size);
        Check(stream_ ? reader_->SetInput(stream_.Get()) : E_OUTOFMEMORY);
    }

    XmlElement Parse() {
        XmlElement document;
        open_ = {&document};
        XmlNodeType type = XmlNodeType_None;
        while (Check(reader_->Read(&type)) == S_OK) {
            Spend(1);
            if (type == XmlNodeType_Element)
                Open();
            else if (type == XmlNodeType_EndElement)
                Close();
            else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA)
                open_.back()->text += Text(&IXmlReader::GetValue);
        }
        if (open_.size() != 1 || document.children.size() != 1)
            FailAt(Line(), "the document is not one complete element.");
        return std::move(document.children.front());
    }

private:
    void Open() {
        if (open_.size() > kMaxDepth)
            FailAt(Line(), "the elements are nested too deeply.");
        CountItem();
        XmlElement& element = open_.back()->children.emplace_back();
        element.name = Text(&IXmlReader::GetLocalName);
        element.line = Line();
        if (!reader_->IsEmptyElement())
            open_.push_back(&element);
        for (HRESULT found = reader_->MoveToFirstAttribute(); Check(found) == S_OK;
             found = reader_->MoveToNextAttribute()) {
            CountItem();
            element.attributes.emplace_back(Text(&IXmlReader::GetLocalName), Text(&IXmlReader::GetValue));
        }
    }

    void Close() {
        if (open_.size() == 1)
            FailAt(Line(), "an end tag closes nothing.");
        std::string& text = open_.back()->text;
        text = std::string(Trim(text));
        open_.pop_back();
    }

    /// A document cannot hold more nodes and characters than it has bytes. Some readers never report the end of an
    /// unterminated section and would be read for ever.
    void Spend(std::size_t amount) {
        if (amount > budget_)
            FailAt(Line(), "the document is malformed (a section has no end).");
        budget_ -= amount;
    }

    void CountItem() {
        if (++items_ > kMaxItems)
            FailAt(Line(), "the document has too many elements.");
    }

    std::string Text(decltype(&IXmlReader::GetValue) getter) {
        const wchar_t* text = nullptr;
        UINT length = 0;
        Check((reader_.Get()->*getter)(&text, &length));
        Spend(length);
        return text ? ToUtf8({text, length}) : std::string();
    }

    unsigned Line() {
        UINT line = 0;
        reader_->GetLineNumber(&line);
        return line;
    }

    HRESULT Check(HRESULT result) {
        if (FAILED(result))
            FailAt(Line(), Concat("the document is malformed (", HexText(static_cast<std::uint32_t>(result)), ")."));
        return result;
    }

    ComPtr<IXmlReader> reader_;
    ComPtr<IStream> stream_;
    std::size_t budget_;
    /// The path to the current element. Only the last one gains children, so the pointers stay valid.
    std::vector<XmlElement*> open_;
    std::size_t items_ = 0;
};

} // namespace

const std::string& XmlElement::Attribute(std::string_view key) const {
    static const std::string kNone;
    const auto found = std::ranges::find_if(attributes, [&](const auto& attribute) { return attribute.first == key; });
    return found == attributes.end() ? kNone : found->second;
}

const std::string& XmlElement::RequiredAttribute(std::string_view key) const {
    const std::string& value = Attribute(key);
    if (value.empty())
        Fail(Concat("has no ", key, " attribute."));
    return value;
}

void XmlElement::Fail(std::string_view problem) const {
    const std::string& label = Attribute("Name");
    FailAt(line, Concat(name, label.empty() ? " " : Concat(" '", label, "' "), problem));
}

XmlElement ParseXml(std::string_view document) {
    if (document.size() > kMaxXmlSize)
        FailAt(1, "the document is too large.");
    return Parser(WithOwnDeclaration(document)).Parse();
}

} // namespace GenApi
