#pragma once

#include "foundation/ctable1d.h"
#include "foundation/format.h"

#include <string>
#include <string_view>

/// A table of characters that always ends in a terminator, which `Size` counts and `Length` does not.
template <typename Char>
class CTextTable : public CTable1D<Char> {
public:
    using TextView = std::basic_string_view<Char>;

    CTextTable() : CTable1D<Char>(kGrowStep) { SetLength(0); }
    CTextTable(const CTextTable& other) : CTable1D<Char>(kGrowStep) { Assign(other.View()); }
    CTextTable& operator=(const CTextTable& other) {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    ~CTextTable() override = default;

    const Char* c_str() const { return this->begin(); }
    Char* Data() { return this->begin(); }
    std::int64_t Length() const { return this->Size() - 1; }
    bool IsEmpty() const { return Length() == 0; }
    TextView View() const { return {c_str(), static_cast<std::size_t>(Length())}; }

    /// Cuts the text, or pads it with `fill`. A negative length counts as 0.
    void SetLength(std::int64_t length, Char fill = Char()) {
        length = std::max<std::int64_t>(length, 0);
        const std::int64_t kept = std::clamp<std::int64_t>(Length(), 0, length);
        this->SetSize(length + 1);
        std::fill(Data() + kept, Data() + length, fill);
        Data()[length] = Char();
    }

protected:
    /// Takes exactly the storage that the text needs.
    explicit CTextTable(TextView text) { Assign(text); }

    /// The text may lie inside this string: it then fits, so that the storage stays where it is.
    void Assign(TextView text) {
        this->SetSize(static_cast<std::int64_t>(text.size()) + 1, false);
        std::char_traits<Char>::move(Data(), text.data(), text.size());
        Data()[text.size()] = Char();
    }

private:
    static constexpr std::int64_t kGrowStep = 32;
};

/// The narrow string, for text that goes to narrow interfaces.
class CVYXStringAscii : public CTextTable<char> {};

/// The module's common string. A null pointer always stands for the empty text.
class CVYXString : public CTextTable<wchar_t> {
public:
    static constexpr std::int64_t kNotFound = -1;
    static constexpr std::int64_t kToEnd = -1;

    CVYXString() = default;
    CVYXString(const wchar_t* text) : CTextTable(ViewOf(text)) {}
    /// The same; the flag changes nothing.
    CVYXString(const wchar_t* text, bool /*unused*/) : CVYXString(text) {}
    explicit CVYXString(std::wstring_view text) : CTextTable(text) {}
    /// From text in the system code page.
    explicit CVYXString(const char* text) { AssignMultiByte(text); }
    /// From a format with at least one argument. A text alone, or with a flag, is never read as a format.
    template <typename First, typename... Rest>
    CVYXString(const wchar_t* format, const First& first, const Rest&... rest) {
        Format(format, first, rest...);
    }

    CVYXString& operator=(const wchar_t* text);
    /// Converts from the system code page. Text that is not valid there gives the empty string. The flag changes
    /// nothing.
    void AssignMultiByte(const char* text, bool unused = false);
    /// Replaces the text, and returns its length. After a formatting error that is negative and the string empty.
    template <typename... Arguments>
    int Format(const wchar_t* format, const Arguments&... arguments) {
        // Printed aside, because an argument may be this string.
        CVYXString text;
        text.SetLength(FormattedLength(format, arguments...));
        const int length = SPrintfW(text.Data(), static_cast<std::size_t>(text.Size()), format, arguments...);
        *this = text;
        return length;
    }

    CVYXString& operator+=(const CVYXString& text);
    CVYXString& operator+=(const wchar_t* text);
    void AppendMultiByte(const char* text);
    /// Appends a part of a path, with one backslash between. A text of less than two characters gets none.
    bool AppendPath(const wchar_t* part);
    void DropRight(std::int64_t count);
    /// Removes up to `count` characters from `index` on, and returns the new length.
    std::int64_t Delete(std::int64_t index, std::int64_t count);

    CVYXString Mid(std::int64_t start, std::int64_t count = kToEnd) const;
    std::int64_t Find(wchar_t character, std::int64_t start = 0) const;
    /// The pieces between any of the delimiter characters. An empty text has none.
    CTable1D<CVYXString> Split(const CVYXString& delimiters, bool skipEmpty) const;

    friend bool operator==(const CVYXString& left, const CVYXString& right) { return left.View() == right.View(); }

private:
    static std::wstring_view ViewOf(const wchar_t* text) { return text ? text : L""; }
    void Append(std::wstring_view text);
};

CVYXString operator+(const CVYXString& left, const CVYXString& right);

bool EqualsIgnoringCase(std::wstring_view left, std::wstring_view right);
