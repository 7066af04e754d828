#include "driver/board/dcf/dcffile.h"

#include "driver/board/dcf/dcfsearch.h"
#include "foundation/cvyxstring.h"

#include <cstdio>

namespace Dcf {
namespace {

constexpr std::wstring_view kBoardLine = L"DIRURERA";
constexpr std::size_t kLongestLine = 127;
constexpr std::size_t kLongestSection = 77056;
constexpr wchar_t kCommentMark = L'/';
/// A line with this names a file, so that its slashes begin no comment.
constexpr std::wstring_view kPathKey = L"XmlFile ";

constexpr struct {
    const wchar_t* name;
    const wchar_t* file;
} kStockNames[] = {
    {L"V_DEFAULT", L"AutoDetect.dcf"},           {L"V_NTSC", L"SD//NTSC_720x486i.dcf"},
    {L"V_PAL", L"SD//PAL_720x576i.dcf"},         {L"V_NTSC_YC", L"SD//NTSC_YC_720X486I.dcf"},
    {L"V_PAL_YC", L"SD//PAL_YC_720x576i.dcf"},   {L"V_NTSC_RGB", L"SD//NTSC_RGB_720X480I.dcf"},
    {L"V_PAL_RGB", L"SD//PAL_RGB_720x576i.dcf"},
};

std::wstring FileNameOf(std::wstring_view name) {
    for (const auto& stock : kStockNames) {
        if (EqualsIgnoringCase(stock.name, name))
            return stock.file;
    }
    return std::wstring(name);
}

int PeekChar(std::FILE* file) {
    return std::ungetc(std::getc(file), file);
}

/// The start of the next line. The rest of a long one is dropped.
std::wstring ReadRawLine(std::FILE* file) {
    std::wstring line;
    for (int character = std::getc(file); character != EOF && character != '\n'; character = std::getc(file)) {
        if (line.size() < kLongestLine)
            line += static_cast<wchar_t>(character);
    }
    return line;
}

void SkipComments(std::FILE* file) {
    while (PeekChar(file) == kCommentMark)
        ReadRawLine(file);
}

/// The next line without comments. It is empty at the end of the file and after a read error.
std::wstring ReadLine(std::FILE* file) {
    SkipComments(file);
    std::wstring line = ReadRawLine(file);
    // A NUL ends the line, as it ends a C string.
    line.erase(std::min(line.find(L'\0'), line.size()));
    const bool hasPath = line.find(kPathKey) != std::wstring::npos;
    return line.substr(0, std::min(line.find(L'\r'), hasPath ? std::wstring::npos : line.find(kCommentMark)));
}

/// Reads up to the line that begins the next section.
std::optional<std::wstring> ReadSection(std::FILE* file) {
    std::wstring text(kRegisterSectionLine);
    text += L'\n';
    const std::wstring end = std::wstring(kEndLine) + L'\n';
    for (SkipComments(file); PeekChar(file) != '['; SkipComments(file)) {
        const std::wstring line = ReadLine(file);
        text += line + L'\n';
        if (line.empty() || text.size() + end.size() > kLongestSection)
            return std::nullopt;
    }
    return text + end;
}

} // namespace

std::optional<std::wstring> ReadFile(std::wstring_view name) {
    const UniqueFile file = FindFile(FileNameOf(name));
    if (!file)
        return std::nullopt;

    bool hasBoardLine = false;
    std::optional<std::wstring> section;
    for (std::wstring line = ReadLine(file.get()); line != kEndLine; line = ReadLine(file.get())) {
        if (line.empty())
            return std::nullopt;
        hasBoardLine |= line == kBoardLine;
        if (line == kRegisterSectionLine && !section) {
            section = ReadSection(file.get());
            if (!section)
                return std::nullopt;
        }
    }
    return hasBoardLine ? section : std::nullopt;
}

} // namespace Dcf
