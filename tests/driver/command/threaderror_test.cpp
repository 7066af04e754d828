#include <gmock/gmock.h>

#include "driver/command/vddevicedriver.h"
#include "foundation/clog.h"
#include "sim/board/control.h"
#include "tests/support/simulation.h"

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

TEST_F(ThreadErrors, AreTakenWholeAndLeaveTheThreadClear) {
    thread.SetErrorSubWithTexts(errors::DeviceIoControlFailed, L"first", L"second");
    const ThreadError taken = thread.TakeError();
    EXPECT_EQ(taken.code, 2836);
    EXPECT_THAT(taken.subCodes, ElementsAre(2, 6, 7));
    EXPECT_THAT(taken.freeTexts, ElementsAre(L"", L"first", L"second"));
    EXPECT_TRUE(thread.Error().IsClear());
    EXPECT_TRUE(thread.TakeError().IsClear());

    // What an overwrite leaves beside a zero code is not lost.
    thread.OverwriteError({.code = 0, .subCode = 3});
    EXPECT_EQ(thread.TakeError().subCodes[0], 3);
    EXPECT_TRUE(thread.Error().IsClear());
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

/// The trace log needs the host, which keeps the ring as a buffer of its own.
class ErrorTrace : public test::Simulation {
protected:
    ErrorTrace() {
        EXPECT_EQ(CLog::Instance().AttachBuffer(ring, ring->totalSize), 0);
        CLog::Instance().Clear();
        CLog::Instance().SetSwitch(TraceSwitch::Errors, true);
    }

    ~ErrorTrace() override {
        thread.ClearError();
        CLog::Instance().SetSwitch(TraceSwitch::Errors, false);
        CLog::Instance().DetachBuffer();
    }

    std::vector<std::uint64_t> Summary(int index) const {
        const CLogRecord& record = reinterpret_cast<const CLogRecord*>(ring + 1)[index];
        const auto& [first, second, third] = record.fields;
        return {record.identity, record.code, first.tag, first.value, second.tag, second.value, third.tag, third.value};
    }

    std::size_t RecordCount() const { return (ring->writeOffset - sizeof *ring) / sizeof(CLogRecord); }

    TraceRingHeader* const ring = static_cast<TraceRingHeader*>(const_cast<void*>(sim::TraceRing()));
    VDDriverThreadContext& thread = *GetCallingThreadContext(0);
};

TEST_F(ErrorTrace, MarksOnlyTheFirstErrorAndItsClear) {
    constexpr std::uint64_t kContextIdentity = 119 << 12 | 1 << 6;
    thread.ClearError();
    thread.SetError(2805, 3, 9);
    thread.SetError(2806, 1);
    thread.ClearError();
    thread.ClearError();

    ASSERT_EQ(RecordCount(), 2U);
    EXPECT_THAT(Summary(0), ElementsAre(kContextIdentity, 2, Tag("ERRC"), 2805, Tag("ESUB"), 3, kUnusedTag, 0));
    EXPECT_THAT(Summary(1), ElementsAre(kContextIdentity, 3, Tag("ERRC"), 2805, Tag("ESUB"), 2, kUnusedTag, 0))
        << "a clear shows the number of sub-codes";
}

} // namespace
