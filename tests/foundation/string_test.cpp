#include "foundation/cvyxstring.h"

#include "foundation/textconversion.h"
#include "sim/common/patch.h"

#include <gmock/gmock.h>
#include <wtsapi32.h>

#include <thread>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::wstring> Texts(const CTable1D<CVYXString>& table) {
    std::vector<std::wstring> texts;
    for (const CVYXString& text : table)
        texts.emplace_back(text.View());
    return texts;
}

TEST(Table, GrowsInStepsAndKeepsItsContents) {
    CTable1D<int> table(4, 2);
    for (int i = 0; i < 9; ++i)
        table.Add(i);
    EXPECT_EQ(table.Capacity(), 16);
    table.Remove(3);
    table.Resize(5, true);
    EXPECT_THAT(std::vector(table.begin(), table.end()), ElementsAre(0, 1, 2, 4, 5));
    EXPECT_EQ(table.Capacity(), 5);

    table.SetSize(0);
    EXPECT_EQ(table.Capacity(), 0);
    table.Add(1);
    EXPECT_EQ(table.Capacity(), 4) << "releasing the storage restores the first grow step";
}

/// Shows a message box on the error output, where a death test can read it. The process may end without flushing.
int WINAPI PrintMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    std::fprintf(stderr, "%s %s", WStringToAnsi(caption).c_str(), WStringToAnsi(text).c_str());
    return std::fflush(stderr);
}

TEST(TableDeathTest, EndsTheProcessWhenMemoryRunsOut) {
    const auto exhaust = [] {
        const sim::ScopedRedirect box("MessageBoxW", PrintMessageBox);
        CTable1D<char>().SetSize(std::int64_t{1} << 60);
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "Fatal memory error. Not enough heap memory to continue.");
}

TEST(TableDeathTest, EndsTheProcessFromAnyThreadWithoutTearingItDown) {
    const auto exhaustOnAnotherThread = [] {
        const sim::ScopedRedirect box("MessageBoxW", PrintMessageBox);
        // The teardown would run while the other threads still use what it destroys.
        std::atexit([] { std::fputs(" Torn down.", stderr); });
        CTable1D<char> table;
        std::thread([&table] { table.SetSize(std::int64_t{1} << 60); }).join();
    };
    EXPECT_EXIT(exhaustOnAnotherThread(), testing::ExitedWithCode(1),
                testing::EndsWith("Fatal memory error. Not enough heap memory to continue."));
}

TEST(MessageBox, ReachesTheConsoleUserFromAService) {
    const sim::ScopedRedirect session(
        "ProcessIdToSessionId", +[](DWORD, DWORD* id) -> BOOL { return *id = 0, TRUE; });
    const sim::ScopedRedirect console(
        "WTSGetActiveConsoleSessionId", +[]() -> DWORD { return 3; });
    const sim::ScopedRedirect send(
        "WTSSendMessageW", +[](HANDLE, DWORD id, wchar_t*, DWORD captionBytes, wchar_t*, DWORD textBytes, DWORD, DWORD,
                               DWORD* answer, BOOL) {
            EXPECT_THAT((std::vector{id, captionBytes, textBytes}), ElementsAre(3, 16, 10));
            *answer = IDNO;
            return TRUE;
        });
    EXPECT_EQ(SessionAwareMessageBox(L"text", L"caption", MB_YESNO), IDNO);
}

TEST(String, EditsStayInsideTheText) {
    CVYXString text;
    EXPECT_EQ(text.Size(), 1);
    EXPECT_EQ(text.Capacity(), 32);

    text = L"abcdef";
    EXPECT_EQ(text.Mid(2).View(), L"cdef");
    EXPECT_EQ(text.Mid(1, 2).View(), L"bc");
    EXPECT_EQ(text.Find(L'c', -5), 2);
    EXPECT_EQ(text.Find(L'f', 6), CVYXString::kNotFound);
    EXPECT_EQ(text.Find(L'\0'), CVYXString::kNotFound);
    EXPECT_EQ(text.Delete(1, 2), 4);
    EXPECT_EQ(text.Delete(3, 99), 3);
    text.SetLength(5, L'.');
    EXPECT_STREQ(text.c_str(), L"ade..");
    text.DropRight(9);
    EXPECT_STREQ(text.c_str(), L"");
    EXPECT_TRUE(CVYXString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_STREQ(CVYXString(L"%d", false).c_str(), L"%d") << "a text with the flag is not a format";

    CVYXString empty;
    empty += CVYXString();
    EXPECT_EQ(empty.Size(), 1);
    EXPECT_STREQ(empty.c_str(), L"");
}

TEST(String, MayBeItsOwnArgument) {
    CVYXString text(L"abc");
    text += text;
    text += text.c_str() + 4;
    EXPECT_EQ(text.Format(L"%s|%lld|%S", text, 1LL << 40, "x"), 24);
    text = text.c_str() + 2;
    EXPECT_STREQ(text.c_str(), L"cabcbc|1099511627776|x");
}

TEST(String, PutsOneBackslashBetweenPathParts) {
    const wchar_t* const cases[][3] = {
        {L"C:", L"a", L"C:\\a"}, {L"C", L"a", L"Ca"}, {L"C:\\", L"a", L"C:\\a"}, {L"C:", L"\\a", L"C:\\a"}};
    for (const auto& [start, part, expected] : cases) {
        CVYXString path(start);
        path.AppendPath(part);
        EXPECT_STREQ(path.c_str(), expected);
    }
}

TEST(String, SplitsAtAnyDelimiter) {
    EXPECT_THAT(Texts(CVYXString(L"a,;b,").Split(L",;", false)), ElementsAre(L"a", L"", L"b", L""));
    EXPECT_THAT(Texts(CVYXString(L"a,;b,").Split(L",;", true)), ElementsAre(L"a", L"b"));
    EXPECT_THAT(Texts(CVYXString().Split(L",", false)), IsEmpty());
    EXPECT_THAT(SplitString(",a,,b", ","), ElementsAre("a", "b"));
    EXPECT_THAT(SplitWString(L"a b", L""), ElementsAre(L"a b"));
}

TEST(String, BoundedPrintLeavesNothingOfATextThatDoesNotFit) {
    wchar_t buffer[4];
    EXPECT_EQ(SPrintfW(buffer, 4, L"%d", 123), 3);
    EXPECT_EQ(SPrintfW(buffer, 4, L"%d", 1234), -1);
    EXPECT_STREQ(buffer, L"");
}

TEST(TextConversion, ConvertsBetweenCodePages) {
    EXPECT_EQ(WStringToUtf8(L"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(WStringToUtf8(L"\U0001F600"), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(Utf8ToWString("a\xC3\xA9\xE2\x82\xAC"), L"a\u00E9\u20AC");
    EXPECT_EQ(AnsiToWString(Utf8ToAnsiString("plain")), L"plain");

    CVYXStringAscii narrow;
    EXPECT_TRUE(ConvertWideToMultiByte(L"\u221E", &narrow, true));
    EXPECT_EQ(narrow.View(), "?");
    EXPECT_FALSE(ConvertUtf8ToAnsi(nullptr, &narrow));
    EXPECT_EQ(narrow.View(), "?");
    EXPECT_FALSE(ConvertWideToAnsi(nullptr, &narrow));
    EXPECT_TRUE(narrow.IsEmpty());
}

} // namespace
