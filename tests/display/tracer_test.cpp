/*
 * Checks the trace that goes to the host, from single records to the loading of the host library.
 * A traced event reaches the host as a header, a payload and an end record, and most tests capture
 * these through RecordsOf and compare their texts. The trace switch and the hook table outlive a
 * test, so the fixture stops the trace when it ends. HostLibraryWrapper redirects two system
 * imports to play through load failures, and the last test covers the recursive lock.
 */
#include "display/vyxdx/head/displaytracer.h"
#include "foundation/scopeguard.h"
#include "sim/board/control.h"
#include "sim/common/patch.h"
#include "tests/display/displayfixture.h"
#include "utillib/vyxtracer/crecursivelock.h"
#include "utillib/vyxtracer/cvyxwrapper.h"
#include "utillib/vyxtracer/fileversion.h"

#include <atomic>
#include <future>
#include <set>

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Tracer : public testing::Test {
protected:
    Tracer() { sim::ResetHost(); }
    // The switch is global, so a trace left on would go on into the next test.
    ~Tracer() override { StopHostTrace(); }

    // Returns just the records that the action adds: the log's size is noted first, and that many
    // entries are skipped afterwards.
    template <typename Action>
    static std::vector<std::wstring> RecordsOf(Action action) {
        const std::size_t first = sim::HostTraceLog().size();
        action();
        const auto log = sim::HostTraceLog();
        std::vector<std::wstring> texts;
        for (const auto& entry : log | std::views::drop(first))
            texts.push_back(entry.text);
        return texts;
    }

    static std::wstring Encoded(std::wstring_view text) {
        std::wstring wide;
        // Going through unsigned char keeps codes above 127 positive. A signed char would widen to
        // a different character.
        for (const unsigned char byte : EncodeTraceText(text))
            wide += byte;
        return wide;
    }

    const TraceEvent event_ = {"file.cpp", 0x1A, 0x100, 0x45};
};

TEST_F(Tracer, SendsOnlyWhatIsSwitchedOn) {
    const auto send = [&] { HostTraceEvent(event_); };
    EXPECT_THAT(RecordsOf(send), IsEmpty());

    StartHostTrace(0x20);
    // The mask 0x20 does not cover the event's category 0x100, so header and payload are left out,
    // but the end record is still sent. Suspending the trace stops that one too.
    EXPECT_THAT(RecordsOf(send), ElementsAre(L"\n"));
    hostTraceControl.suspended = true;
    EXPECT_THAT(RecordsOf(send), IsEmpty());
}

TEST_F(Tracer, WritesTheHeader) {
    StartHostTrace(0x100);
    // With a step of 0 the timer stands still between reads, so the time read below is also the
    // one that the header prints.
    sim::StepHostTimer(0.0);
    const double before = CVyxWrapper::Instance().FuncTraceTimerRead();
    sim::AdvanceHostTimer(1.5);
    // The same sum as the host's, so that no rounding of the last digit can tell them apart.
    const double seconds = CVyxWrapper::Instance().FuncTraceTimerRead();
    ASSERT_DOUBLE_EQ(seconds, before + 1.5);
    const double milliseconds = seconds * 1000.0;

    // Some ids have a short name. One without, like 0x7F000044, is written in plain hexadecimal.
    const std::pair<std::uint64_t, const wchar_t*> ids[] = {
        {0x7F000005, L"v1"}, {0x7F000001, L"h"}, {0x800003, L"p3"}, {0x7F000044, L"7f000044"}};
    for (const auto& [id, text] : ids) {
        const CVYXString header(L"5;100;%x;%.3f;%s;45;i;2", GetCurrentThreadId(), milliseconds, text);
        EXPECT_THAT(RecordsOf([&] {
                        HostTraceEventByte({"", 0, 0x100, 0x45, id, true}, TraceType::Byte, 0xAB);
                    }),
                    ElementsAre(header.c_str(), L";ab", L"\n"));
    }
}

TEST_F(Tracer, WritesEachKindOfPayload) {
    StartHostTrace(0x100);
    const auto hooks = DisplayTracer::HookTable();
    const auto payload = [&](auto entry, auto... values) {
        // Record 0 is the header and record 1 the payload. If nothing was sent, at() throws
        // instead of reading past the end.
        return RecordsOf([&] { entry(event_, TraceType::Integer, values...); }).at(1);
    };
    const std::uint64_t numbers[] = {1, 0x20, 0x100000003, 4};
    const double reals[] = {0.5, 1, 2.25, 1234567};

    EXPECT_EQ(payload(hooks->uint64, 0xFFFFFFFFull), L";ffffffff");
    EXPECT_EQ(payload(hooks->uint64, 0x100000002ull), L";100000002");
    EXPECT_EQ(payload(hooks->real, 2.5), L";2.500");
    // Large values switch to an exponent. Its number of digits is up to the C runtime, so the
    // comparison stops before them.
    EXPECT_THAT(payload(hooks->real, 5e9), testing::StartsWith(L";5e+"));
    // This hook keeps the low 32 bits of each number: 0x100000003 is written as 3, whereas the
    // uint64 hook above keeps the upper half.
    EXPECT_EQ(payload(hooks->uint32x4, numbers), L";1;20;3;4");
    EXPECT_THAT(payload(hooks->realx4, reals), testing::StartsWith(L";0.5;1;2.25;1.23457e+"));
    // The hook takes the expression before the message, but the record gives message, file,
    // expression and line.
    EXPECT_EQ(payload(hooks->call, "x>0", "no"),
              L";" + Encoded(L"no") + L";" + Encoded(L"file.cpp") + L";" + Encoded(L"x>0") + L";1a");
    EXPECT_EQ(payload(HostTraceErrorEvent, "no"), L";" + Encoded(L"no") + L";" + Encoded(L"file.cpp") + L";1a");
}

TEST_F(Tracer, BracketsAnOperationWithEntryAndExit) {
    StartHostTrace(trace_category::kGeneral);
    const auto records = RecordsOf([] {
        TracedCall trace("Class::Method");
        trace.Failed(E_OUTOFMEMORY);
        trace.Exit(DisplayStatus::Lost);
    });
    // The traced object is destroyed inside the lambda, so whatever its destructor sends is
    // counted as well. Nine records are three events with their header, payload and end, which
    // puts the headers at 0, 3 and 6.
    ASSERT_EQ(records.size(), 9u);
    EXPECT_THAT(records[0], testing::AllOf(HasSubstr(L";0;81"), testing::EndsWith(L";n;20")));
    EXPECT_EQ(records[1], L";" + Encoded(L"Class::Method"));
    EXPECT_THAT(records[3], testing::EndsWith(L";n;21"));
    EXPECT_THAT(records[6], testing::AllOf(HasSubstr(L";0;41"), testing::EndsWith(L";n;28")));
    EXPECT_EQ(records[7], L";17");
}

TEST_F(Tracer, NamesTheSourceFileFromTheRootOfTheTree) {
    StartHostTrace(trace_category::kGeneral);
    const auto records = RecordsOf([] { TraceDisplayError("no"); });
    const std::wstring file = Encoded(L"tests/display/tracer_test.cpp");
    // The file also fills the third place, where the call hook has its expression. What follows is
    // left open, so that the test does not depend on the line of the call.
    EXPECT_THAT(records.at(1), testing::StartsWith(L";" + Encoded(L"no") + L";" + file + L";" + file + L";"));
}

TEST_F(Tracer, DropsWhatFindsNoMemoryForTheTable) {
    // The program's operator new ends in this import. One allocation fails at a time, since throwing needs the next.
    using Allocate = void*(std::size_t);
    // These are static because the replacement has to be a plain function pointer, which cannot
    // capture anything.
    static std::atomic<bool> failNext;
    static const DWORD testThread = GetCurrentThreadId();
    static Allocate* allocate = nullptr;
    allocate = sim::RedirectImport(
        GetModuleHandleW(nullptr), "malloc", +[](std::size_t size) {
            // The thread is compared first, so an allocation on another thread cannot use up the
            // failure. The exchange disarms it in the same step, and the allocation after it
            // succeeds.
            return GetCurrentThreadId() == testThread && failNext.exchange(false) ? nullptr : allocate(size);
        });
    ASSERT_NE(allocate, nullptr);
    // Puts the real import back even if an assertion leaves the test early.
    const ScopeGuard restore([] { sim::RedirectImport(GetModuleHandleW(nullptr), "malloc", allocate); });
    const auto failTheNextTable = [] {
        // Without the release, the table from an earlier event would serve and nothing would be
        // allocated.
        DisplayTracer::ReleaseHookTable();
        failNext = true;
    };
    StartHostTrace(trace_category::kGeneral);
    const auto records = RecordsOf([&] {
        failTheNextTable();
        // Entry and exit are lost, each to a failed table. Value in between builds the table anew
        // and gets through, which leaves one event of three records.
        TracedCall trace("Class::Method");
        trace.Value(1);
        // Armed for the exit record, which the destructor of trace sends when the lambda ends.
        failTheNextTable();
    });
    EXPECT_FALSE(failNext);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], L";1");
}

TEST(TraceText, GivesEveryWordAndCharacterACodeOfItsOwn) {
    const auto words = TraceWordDictionary();
    EXPECT_EQ(EncodeTraceText(L""), "");
    // Words 0, 27 and 81 all start with q and have codes of one, two and three characters.
    EXPECT_EQ(EncodeTraceText(words[0]), "q");
    EXPECT_EQ(EncodeTraceText(words[27]), "qr");
    EXPECT_EQ(EncodeTraceText(words[81]), "q!!");
    // A tab and the euro sign have no code of their own and are written as question marks.
    EXPECT_EQ(EncodeTraceText(L"\t\u20AC"), EncodeTraceText(L"??"));

    std::set<std::string> codes;
    for (const auto word : words) {
        const std::string code = EncodeTraceText(word);
        EXPECT_LE(code.size(), 3u) << "A word is hidden by an earlier one: " << std::string(word.begin(), word.end());
        codes.insert(code);
    }
    for (wchar_t character = 32; character <= 128; ++character) {
        const std::string code = EncodeTraceText({&character, 1});
        // Codes of single characters start above r, apart from the q and r seen in the word codes.
        // The cast matters for codes above 127, which a signed char would make negative.
        EXPECT_GT(static_cast<unsigned char>(code.at(0)), 'r');
        codes.insert(code);
    }
    // 32 to 128 are 97 characters. A set drops duplicates, so the full sum is reached only if no
    // two codes are equal.
    EXPECT_EQ(codes.size(), 191u + 97u);
}

/// Hides the host library from the default search, and records what is tried and shown. A load failure is shown once in
/// a process, so each test that expects one needs a process of its own.
class HostLibraryWrapper : public testing::Test {
protected:
    // The redirected functions cannot reach the fixture object, so their state is static and has
    // to be cleared for each test.
    HostLibraryWrapper() {
        loads_.clear();
        boxes_.clear();
        substitute_.clear();
        whileShown_ = nullptr;
    }

    // Only the bare name is intercepted, so a full path still loads the real library.
    // LoadLibraryExW is a different import, and the call does not come back here.
    static HMODULE WINAPI Load(const wchar_t* name) {
        loads_.emplace_back(name);
        if (loads_.back() != L"vyx.dll")
            return LoadLibraryExW(name, nullptr, 0);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return substitute_.empty() ? nullptr : LoadLibraryExW(substitute_.c_str(), nullptr, 0);
    }

    static int WINAPI Show(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
        boxes_.push_back(std::wstring(caption) + L": " + text);
        // Runs while the caller is still inside its MessageBoxW call, the moment at which a lock
        // held by the tracer would block other threads.
        if (whileShown_)
            whileShown_();
        return IDOK;
    }

    /// Traces one event of `category` with the trace on for 0x100, and answers whether another thread could switch the
    /// trace while the host library's load failure was shown.
    static bool SwitchesWhileALoadFailureIsShown(std::uint64_t category) {
        StartHostTrace(0x100);
        bool switchedMeanwhile = false;
        // Outlives the message, so that a switch held up by it can still end afterwards.
        std::future<void> other;
        whileShown_ = [&] {
            other = std::async(std::launch::async, StopHostTrace);
            // The wait is limited: if the tracer held its lock during the message, StopHostTrace
            // could not finish, and the answer is false instead of a deadlock.
            switchedMeanwhile = other.wait_for(sim::kPatience) == std::future_status::ready;
        };
        HostTraceEvent({"file.cpp", 0x1A, category, 0x45});
        return switchedMeanwhile;
    }

    static inline std::vector<std::wstring> loads_;
    static inline std::vector<std::wstring> boxes_;
    static inline std::wstring substitute_;
    /// What happens while a message waits for the user.
    static inline std::function<void()> whileShown_;
    sim::ScopedRedirect<decltype(Load)> load_{"LoadLibraryW", Load};
    sim::ScopedRedirect<decltype(Show)> show_{"MessageBoxW", Show};
    // Both variables are unset, so a real installation on the machine cannot satisfy the fallback.
    ScopedEnvironment path64_{L"VYX_PATH64", nullptr};
    ScopedEnvironment path_{L"VYX_PATH", nullptr};
};

TEST_F(HostLibraryWrapper, FallsBackOnTheInstallationFolder) {
    const ScopedEnvironment path(L"VYX_PATH", ProgramFolder().c_str());
    const VyxApplication application(VappAllocW(nullptr, V_QUIET));
    // Seeing the application allocated here shows that the wrapper reached the same loaded
    // library.
    EXPECT_EQ(CVyxWrapper().GetApplication(), static_cast<HostId>(application));
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(HostLibraryWrapper, NeverLoadsFromTheRootOfTheDrive) {
    EXPECT_EQ(CVyxWrapper().GetApplication(), 0);
    EXPECT_FALSE(CVyxWrapper().IsLoaded());
    // Two wrappers make two attempts, both with the bare name. An empty installation folder must
    // not turn into a path at the root. The message appears once all the same, with 126 for
    // ERROR_MOD_NOT_FOUND.
    EXPECT_THAT(loads_, ElementsAre(L"vyx.dll", L"vyx.dll"));
    EXPECT_THAT(boxes_, ElementsAre(L"VYX Error: Could not load VYX.DLL. Error = 126"));
}

TEST_F(HostLibraryWrapper, LetsOtherThreadsTraceWhileItShowsALoadFailure) {
    EXPECT_TRUE(SwitchesWhileALoadFailureIsShown(0x100));
    EXPECT_THAT(boxes_, ElementsAre(L"VYX Error: Could not load VYX.DLL. Error = 126"));
}

TEST_F(HostLibraryWrapper, LetsOtherThreadsTraceWhileItShowsALoadFailureForAnEventOutsideTheMask) {
    // Such an event still sends its end record, and that is the first use of the library.
    EXPECT_TRUE(SwitchesWhileALoadFailureIsShown(0x200));
    EXPECT_THAT(boxes_, ElementsAre(L"VYX Error: Could not load VYX.DLL. Error = 126"));
}

TEST_F(HostLibraryWrapper, RefusesAnotherMajorVersion) {
    substitute_ = L"ddraw.dll";
    const ProductVersion version = GetFileProductVersion(L"ddraw.dll");
    // The test needs a library whose version can be read and differs from 10, or the expected
    // message could not appear.
    ASSERT_THAT(version.major, testing::AllOf(testing::Gt(0), testing::Ne(10)));

    EXPECT_FALSE(CVyxWrapper().IsLoaded());
    EXPECT_THAT(boxes_, ElementsAre(HasSubstr(CVYXString(L"(version %d != 10). Unloading", version.major).c_str())));
}

TEST_F(HostLibraryWrapper, ReportsALibraryWithoutTheEntryPoints) {
    substitute_ = L"simboard.dll";
    CVyxWrapper wrapper;
    // Without the entry points the read gives 0 rather than calling through a missing function.
    EXPECT_EQ(wrapper.FuncTraceTimerRead(), 0.0);
    EXPECT_THAT(boxes_, ElementsAre(L"VYX Wrapper Error: Could not find VappAlloc/VappFree in VYX.DLL."));
}

TEST(RecursiveLock, KeepsOthersOutUntilTheLastUnlock) {
    CRecursiveLock lock;
    int counter = 0;
    const auto count = [&] {
        for (int round = 0; round < 500; ++round) {
            lock.Lock();
            lock.Lock();
            const int before = counter;
            // One lock is still held after this. If it were not, another thread could read the
            // same counter during the switch, and one of the two increments would be lost. Three
            // threads with 500 rounds each must reach 1500.
            lock.Unlock();
            SwitchToThread();
            counter = before + 1;
            lock.Unlock();
        }
    };
    std::array others = {std::async(std::launch::async, count), std::async(std::launch::async, count)};
    count();
    for (auto& other : others)
        other.get();
    EXPECT_EQ(counter, 1500);
}

} // namespace
} // namespace test
