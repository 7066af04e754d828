#include "foundation/cvyxstring.h"

#include "foundation/textconversion.h"

#include <cwchar>
#include <functional>

CVYXString& CVYXString::operator=(const wchar_t* text) {
    Assign(ViewOf(text));
    return *this;
}

void CVYXString::AssignMultiByte(const char* text, bool /*unused*/) {
    ConvertAnsiToWide(text, this);
}

void CVYXString::Append(std::wstring_view text) {
    // Growing moves the storage, and the text may lie in it.
    const bool own = std::less_equal<>()(c_str(), text.data()) && std::less<>()(text.data(), end());
    const std::ptrdiff_t offset = own ? text.data() - c_str() : 0;
    const std::int64_t length = Length();
    SetLength(length + static_cast<std::int64_t>(text.size()));
    std::copy_n(own ? c_str() + offset : text.data(), text.size(), Data() + length);
}

CVYXString& CVYXString::operator+=(const CVYXString& text) {
    Append(text.View());
    return *this;
}

CVYXString& CVYXString::operator+=(const wchar_t* text) {
    Append(ViewOf(text));
    return *this;
}

void CVYXString::AppendMultiByte(const char* text) {
    *this += CVYXString(text);
}

bool CVYXString::AppendPath(const wchar_t* part) {
    const CVYXString tail(part);
    if (Length() >= 2 && !View().ends_with(L'\\') && !tail.View().starts_with(L'\\'))
        Append(L"\\");
    *this += tail;
    return true;
}

void CVYXString::DropRight(std::int64_t count) {
    SetLength(Length() - std::max<std::int64_t>(count, 0));
}

std::int64_t CVYXString::Delete(std::int64_t index, std::int64_t count) {
    if (count > 0 && index >= 0 && index < Length()) {
        count = std::min(count, Length() - index);
        std::copy(Data() + index + count, end(), Data() + index);
        SetSize(Size() - count);
    }
    return Length();
}

CVYXString CVYXString::Mid(std::int64_t start, std::int64_t count) const {
    start = std::clamp<std::int64_t>(start, 0, Length());
    return CVYXString(View().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

std::int64_t CVYXString::Find(wchar_t character, std::int64_t start) const {
    const std::size_t index = View().find(character, static_cast<std::size_t>(std::max<std::int64_t>(start, 0)));
    return index == std::wstring_view::npos ? kNotFound : static_cast<std::int64_t>(index);
}

CTable1D<CVYXString> CVYXString::Split(const CVYXString& delimiters, bool skipEmpty) const {
    CTable1D<CVYXString> pieces;
    if (IsEmpty())
        return pieces;
    const std::wstring_view text = View();
    pieces.Reserve(1 + std::ranges::count_if(text, [&](wchar_t c) { return delimiters.Find(c) != kNotFound; }));
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t stop = std::min(text.find_first_of(delimiters.View(), start), text.size());
        if (stop > start || !skipEmpty)
            pieces.Add(CVYXString(text.substr(start, stop - start)));
        start = stop + 1;
    }
    return pieces;
}

CVYXString operator+(const CVYXString& left, const CVYXString& right) {
    CVYXString joined(left);
    joined += right;
    return joined;
}

bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right) {
    return left.size() == right.size() && (left.empty() || _wcsnicmp(left.data(), right.data(), left.size()) == 0);
}
