#include <gmock/gmock.h>

#include "driver/command/vddevicedriver.h"

namespace {

using testing::ElementsAre;

class ThreadErrors : public testing::Test {
protected:
    ~ThreadErrors() override { thread.ClearError(); }

    std::array<std::int64_t, 4> Codes() const {
        std::array<std::int64_t, 4> codes{};
        thread.GetError(ErrorRequest::Codes, {&codes[0], &codes[1], &codes[2], &codes[3]});
        return codes;
    }

    std::vector<std::wstring> Texts(ErrorRequest request = ErrorRequest::Texts) const {
        wchar_t texts[4][kErrorTextLength] = {L"?", L"?", L"?", L"?"};
        thread.GetError(request, {texts[0], texts[1], texts[2], texts[3]});
        return {std::begin(texts), std::end(texts)};
    }

    VDDriverThreadContext& thread = *GetCallingThreadContext(0);
};

TEST_F(ThreadErrors, TheFirstOneWinsWithItsTexts) {
    thread.SetErrorSubWithTexts(errors::DeviceIoControlFailed, L"first");
    thread.SetErrorWithTexts(2800, L"a", L"b", L"c");
    EXPECT_THAT(Codes(), ElementsAre(2836, 2, 6, 0));
    EXPECT_THAT(Texts(), ElementsAre(L"Unexpected Error:", L"DeviceIoControl failed.", L"first", L""));
    EXPECT_THAT(Texts(ErrorRequest::BoardName), ElementsAre(L"DirureRa", L"?", L"?", L"?"));

    thread.ClearError();
    thread.SetErrorWithTexts(2800, std::wstring(400, L'x').c_str(), nullptr, L"dropped");
    EXPECT_THAT(Codes(), ElementsAre(2800, 5, 0, 0));
    EXPECT_EQ(Texts()[1], std::wstring(319, L'x'));

    thread.ClearError();
    thread.SetErrorSubsWithText(2836, 6, 3, L"last");
    EXPECT_THAT(Texts(), ElementsAre(L"Unexpected Error:", L"", L"", L"last")) << "a clear drops the free texts";
}

TEST_F(ThreadErrors, KeepLargeSubCodesOnlyInKnownRanges) {
    const struct {
        std::array<std::int64_t, 4> given;
        std::array<std::int64_t, 4> stored;
        std::int64_t count;
    } cases[] = {
        {{2805, 3, 9, -1}, {2805, 3, 9, -1}, 3},
        {{10001, 3, 9, -1}, {10001, 3, 0, -1}, 1},
        {{2836, 0, 6, 0}, {2836, 0, 6, 0}, 0},
    };
    for (const auto& [given, stored, count] : cases) {
        thread.ClearError();
        thread.SetError(given[0], given[1], given[2], given[3]);
        EXPECT_EQ(Codes(), stored);
        EXPECT_EQ(thread.Error().subCodeCount, count);
    }
}

TEST_F(ThreadErrors, OfOtherModulesUseTheStoredTextsEvenAfterAClear) {
    thread.SetErrorMainText(L"main");
    thread.SetErrorSubText(1, L"one");
    thread.SetErrorSubText(2, L"two");
    thread.SetError(10001, 1, 1, 1);
    EXPECT_THAT(Texts(), ElementsAre(L"main", L"one", L"two", L""));
    thread.ClearError();
    thread.SetError(10002, 0, 1);
    EXPECT_THAT(Texts(), ElementsAre(L"main", L"", L"two", L""));
}

} // namespace
