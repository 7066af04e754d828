// The DLL as the host sees it: what it exports and imports, its entry, its errors and its unloading.

#include <gmock/gmock.h>

#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "driver/command/exports.h"
#include "driver/kernel/requestcodes.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "foundation/scopeguard.h"
#include "foundation/tracering.h"
#include "foundation/uniquehandle.h"
#include "sim/board/control.h"
#include "sim/board/messageboxes.h"
#include "sim/common/patch.h"
#include "tests/support/handlebaseline.h"
#include "tests/support/handlecount.h"
#include "tests/support/latch.h"
#include "tests/support/logviewer.h"
#include "tests/support/sandbox.h"
#include "tests/support/simulation.h"

namespace {

using namespace testing;
using enum CommandCode;
using sim::Command;
using test::FailedWith;

using Module = test::Simulation;

template <typename T>
const T* At(HMODULE module, std::size_t offset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(module) + offset);
}

template <typename T>
const T* Directory(HMODULE module, int entry) {
    const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    return At<T>(module, headers->OptionalHeader.DataDirectory[entry].VirtualAddress);
}

std::int64_t ThreadContextAddress(std::int64_t systemNumber = 0) {
    std::int64_t address = 0;
    sim::SendRawCommand(Command(SystemInquire, systemNumber).Integers(0, V_THREAD_CONTEXT_ADDRESS).Pointer(&address));
    return address;
}

std::vector<std::wstring> FileNamesIn(const test::TempFolder& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename());
    }
    return names;
}

void FailWith(VYX_ID system, ErrorId error) {
    sim::FailRequests({.code = IOCTL_SYSTEM_INQUIRE, .error = error});
    VsysInquire(system, V_MEMORY_SIZE);
    EXPECT_TRUE(FailedWith(error));
}

TEST_F(Module, ExportsThreeNamesAndImportsOnlyWindowsAndTheHostsOrdinals) {
    const HMODULE module = sim::LoadModule();
    ASSERT_NE(module, nullptr);
    const auto* exports = Directory<IMAGE_EXPORT_DIRECTORY>(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::vector<std::string> names;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.push_back(At<char>(module, At<DWORD>(module, exports->AddressOfNames)[i]));
    }
    EXPECT_THAT(names, ElementsAre("GetErrorMessage", "GetErrorRange", "VDDirureRaCommandDecoder"));
    EXPECT_EQ(exports->NumberOfFunctions, 3U);

    char windows[MAX_PATH];
    GetSystemDirectoryA(windows, MAX_PATH);
    int hostImports = 0;
    for (auto* import = Directory<IMAGE_IMPORT_DESCRIPTOR>(module, IMAGE_DIRECTORY_ENTRY_IMPORT); import->Name;
         ++import) {
        const std::string library = At<char>(module, import->Name);
        if (library != "vyx.dll") {
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(windows) / library)) << library;
            continue;
        }
        for (auto* thunk = At<std::uint64_t>(module, import->OriginalFirstThunk); *thunk != 0; ++thunk, ++hostImports) {
            EXPECT_TRUE(IMAGE_SNAP_BY_ORDINAL64(*thunk));
        }
    }
    EXPECT_GT(hostImports, 0);
}

TEST_F(Module, GivesItsErrorTextsAndRanges) {
    const auto getMessage = FindExport<decltype(GetErrorMessage)>(sim::LoadModule(), "GetErrorMessage");
    const struct {
        std::int32_t code;
        std::uint32_t subCode;
        std::int32_t result;
        const wchar_t* text = L"untouched";
    } cases[] = {
        {2800, 0, 0, L"Invalid parameter error:"},
        {2913, 4, 0, L"Invalid filter type selected."},
        {2929, 1, 0, L"GenICam is not installed, cannot perform operation."},
        {2944, 3, 0, L"There are no features to publish."},
        {2836, 3, -2},
        {2913, 3, -2},
        {2928, 1, -2},
        {2800, 5, -2},
        {2874, 0, -2},
        {2999, 7, -2},
        {2800, 8, -1},
        {2799, 0, -1},
        {3000, 0, -1},
    };
    for (const auto& [code, subCode, result, expected] : cases) {
        const wchar_t* text = L"untouched";
        EXPECT_EQ(getMessage(code, subCode, &text), result) << code << "/" << subCode;
        EXPECT_STREQ(text, expected);
    }

    const auto getRange = FindExport<decltype(GetErrorRange)>(sim::LoadModule(), "GetErrorRange");
    std::int32_t lowest = 0, highest = 0, perCode = 0;
    const wchar_t* name = nullptr;
    EXPECT_EQ(getRange(3, &lowest, &highest, &perCode, &name), -1);
    EXPECT_THAT(std::tuple(lowest, highest, perCode, name), FieldsAre(0, 0, 8, IsNull()));
    const std::tuple<std::int32_t, std::int32_t, const wchar_t*> ranges[] = {
        {2800, 2928, L"Driver general"}, {2929, 2953, L"Driver GenICam"}, {2954, 2999, L"Driver Specific"}};
    for (std::int32_t index = 0; const auto& [first, last, expected] : ranges) {
        EXPECT_EQ(getRange(index++, &lowest, &highest, nullptr, &name), 0);
        EXPECT_THAT(std::tuple(lowest, highest, name), FieldsAre(first, last, StrEq(expected)));
    }
}

TEST_F(Module, AnswersWithoutABoardAndUnloads) {
    sim::SetBoards({});
    double version = 0;
    EXPECT_EQ(sim::SendRawCommand(Command(DriverInquire).Integers(1, 0).Pointer(&version)), 1);
    EXPECT_EQ(version, 0.0);
    EXPECT_EQ(sim::SendRawCommand(Command(DriverInquire).Integers(V_DRIVER_VERSION, 0).Pointer(&version)), 1);
    EXPECT_EQ(version, 10.0);
    EXPECT_EQ(sim::SendRawCommand(Command(CommandCode{0x1801})), 0xFFFF);
    sim::UnloadModule();
    EXPECT_EQ(GetModuleHandleW(L"vyxtarvikhd.dll"), nullptr);
}

TEST_F(Module, AnswersNotSupportedWhileItCannotMakeTheDriverAndTriesAgainNextTime) {
    // The module's operator new ends in this import. The first allocation is the driver's; the exception machinery
    // that follows needs the next ones.
    static std::atomic<bool> failNext;
    static const DWORD testThread = GetCurrentThreadId();
    sim::RedirectImport(
        sim::LoadModule(), "malloc", +[](std::size_t size) {
            return GetCurrentThreadId() == testThread && failNext.exchange(false) ? nullptr : std::malloc(size);
        });
    double version = 0;
    Command inquire = Command(DriverInquire).Integers(V_DRIVER_VERSION, 0).Pointer(&version);
    failNext = true;
    EXPECT_EQ(sim::SendRawCommand(inquire), 0xFFFF);
    EXPECT_EQ(version, 0.0);
    EXPECT_FALSE(failNext);
    EXPECT_EQ(sim::SendRawCommand(inquire), 1);
    EXPECT_EQ(version, 10.0);
}

TEST_F(Module, KeepsNoHandleOfAFreedSystemOrOfItsThreads) {
    ASSERT_TRUE(AllocSystem());
    const int handles = test::CountHandles();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(AllocSystem());
    }
    EXPECT_EQ(test::CountHandles(), handles);
    sim::UnloadModule();
    EXPECT_EQ(GetModuleHandleW(L"vyxtarvikhd.dll"), nullptr);
    EXPECT_LT(test::CountHandles(), handles) << "this thread's context goes with the driver";
}

TEST_F(Module, KeepsNoHandleOfASystemMadeOnOneThreadAndFreedOnAnother) {
    const auto round = [] {
        VYX_ID system = V_NULL;
        std::jthread([&] { system = VsysAlloc(V_DEFAULT, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT); }).join();
        std::jthread([&] { VsysFree(system); }).join();
    };
    // The first round loads what stays, such as the keys that the system's own libraries keep open.
    round();
    const test::HandleBaseline handles = test::TakeHandleBaseline();
    for (int i = 0; i < 10; ++i) {
        round();
    }
    // Each ended thread that kept its context would keep its event.
    EXPECT_TRUE(test::HoldsTheHandlesOf(handles));
}

using ModuleDeathTest = Module;

TEST_F(ModuleDeathTest, LetsTheProcessEndWithASystemStillAllocated) {
    const auto endWithoutFreeing = [] {
        const VyxSystem system = AllocSystem();
        const VyxDigitizer digitizer = AllocDigitizer(system);
        std::exit(digitizer ? 7 : 1);
    };
    EXPECT_EXIT(endWithoutFreeing(), ExitedWithCode(7), "");
}

TEST_F(Module, AllocatesNothingOnTheWayOfACommand) {
    // The module's operator new ends in this import, so its own allocations are counted and the stand-ins' are not.
    static std::atomic<int> allocations;
    static const DWORD testThread = GetCurrentThreadId();
    sim::RedirectImport(
        sim::LoadModule(), "malloc", +[](std::size_t size) {
            allocations += GetCurrentThreadId() == testThread;
            return std::malloc(size);
        });
    const VyxSystem system = AllocSystem();
    const VyxDigitizer digitizer = AllocDigitizer(system);
    const VyxBuffer buffer = AllocGrabBuffer(system, 64, 64);
    const auto sendCommands = [&] {
        double version = 0;
        EXPECT_EQ(sim::SendRawCommand(Command(DriverInquire).Integers(V_DRIVER_VERSION, 0).Pointer(&version)), 1);
        EXPECT_EQ(sim::SendRawCommand(Command(CommandCode{0x0801}, 1)), 0xFFFF);
        EXPECT_GT(VsysInquire(system, V_MEMORY_SIZE), 0);
        EXPECT_GT(VdigInquire(digitizer, V_SIZE_X), 0);
        EXPECT_EQ(VbufInquire(buffer, V_SIZE_X), 64);
        VdigControl(digitizer, V_GRAB_MODE, V_ASYNCHRONOUS);
        EXPECT_TRUE(test::NoError());
        FailWith(system, errors::CommandAborted);
    };
    // A digitizer's first control makes its continuous-grab bridge.
    sendCommands();
    ASSERT_GT(allocations.exchange(0), 0);
    sendCommands();
    EXPECT_EQ(allocations, 0);
}

TEST_F(Module, FreesTheObjectsOfOtherThreadsWithoutBorrowingTheirOverlappedRecords) {
    struct Use {
        DWORD code;
        std::uint32_t operation; ///< Of an event registration.
        DWORD thread;
        OVERLAPPED* overlapped;
    };
    static std::mutex lock;
    static std::vector<Use> uses;
    static decltype(DeviceIoControl)* send;
    send = sim::RedirectImport(
        sim::LoadModule(), "DeviceIoControl",
        +[](HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* size, OVERLAPPED* io) {
            if (code == IOCTL_CONTEXT_ALLOC || code == IOCTL_CONTEXT_FREE || code == IOCTL_EVENT_REGISTER) {
                const auto operation =
                    code == IOCTL_EVENT_REGISTER
                        ? static_cast<std::uint32_t>(static_cast<EventRegisterRecord*>(in)->operation)
                        : 0;
                const std::lock_guard guard(lock);
                uses.push_back({code, operation, GetCurrentThreadId(), io});
            }
            return send(device, code, in, inSize, out, outSize, size, io);
        });
    // The other thread's grab registers its thread object's event, which the system free must take back.
    sim::SetBoards({{.waitsInGrabRequest = true}});
    VyxSystem system = AllocSystem();
    VyxDigitizer digitizer = AllocDigitizer(system);
    VyxBuffer buffer = AllocGrabBuffer(system, 64, 64);
    uses.clear();
    test::Latch linked(1), freed(1);
    DWORD otherThread = 0;
    const std::jthread other([&] {
        otherThread = GetCurrentThreadId();
        VdigGrab(digitizer, buffer);
        EXPECT_TRUE(test::NoError());
        linked.count_down();
        freed.wait();
    });
    linked.wait();
    buffer.Reset();
    digitizer.Reset();
    system.Reset();
    freed.count_down();

    const std::lock_guard guard(lock);
    std::map<OVERLAPPED*, std::set<DWORD>> users;
    for (const Use& use : uses) {
        users[use.overlapped].insert(use.thread);
    }
    EXPECT_THAT(users, AllOf(SizeIs(Ge(2U)), Each(Pair(_, SizeIs(1)))));
    const auto eventRegistration = [](std::uint32_t operation, DWORD thread) {
        return AllOf(Field(&Use::code, IOCTL_EVENT_REGISTER), Field(&Use::operation, operation),
                     Field(&Use::thread, thread));
    };
    EXPECT_THAT(
        uses, AllOf(Contains(eventRegistration(1, otherThread)), Contains(eventRegistration(0, GetCurrentThreadId()))));
}

TEST_F(Module, FreeingASystemFreesItsOwnDefaultObjectsOnly) {
    const auto contextOf = [](VYX_ID system) {
        VthrInquire(system, V_TIMEOUT);
        return sim::Requests<ContextInquireRecord>().back().contextId;
    };
    sim::SetBoards({{}, {}});
    VyxSystem freed = AllocSystem(V_DEV0);
    const VyxSystem kept = AllocSystem(V_DEV1);
    // This thread made both default objects before the host had named their systems, so the host knows neither.
    const std::uint64_t ownOfFreed = contextOf(freed);
    const std::uint64_t ownOfKept = contextOf(kept);
    sim::ClearRequestLog();
    std::jthread([&] { freed.Reset(); }).join();

    const std::vector<std::uint64_t> released = [] {
        std::vector<std::uint64_t> ids;
        for (const ContextFreeRecord& record : sim::Requests<ContextFreeRecord>()) {
            ids.push_back(record.contextId);
        }
        return ids;
    }();
    EXPECT_THAT(released, AllOf(Contains(ownOfFreed), Not(Contains(ownOfKept))));
    EXPECT_EQ(contextOf(kept), ownOfKept);
    EXPECT_TRUE(test::NoError());
}

TEST_F(Module, DropsAThreadsFirstCommandWhenItNamesNoSystem) {
    EXPECT_EQ(sim::SendRawCommand(Command(ReleaseThreadContext)), 0xBAD);
    EXPECT_EQ(sim::SendRawCommand(Command(Command1805, 5)), 0xBAD);
    EXPECT_EQ(sim::SendRawCommand(Command(Command1805, 0)), 1);
    EXPECT_EQ(sim::SendRawCommand(Command(Command1805, 5)), 1);
    EXPECT_EQ(sim::SendRawCommand(Command(ReleaseThreadContext)), 0xBAD);
    EXPECT_EQ(sim::SendRawCommand(Command(Command1805, 5)), 0xBAD);
}

TEST_F(Module, GivesThreadsThatRaceForTheFirstCommandOneDriverAndAContextEach) {
    constexpr int kThreads = 8;
    ASSERT_TRUE(sim::LoadModule());
    test::Latch start(kThreads), end(kThreads);
    std::array<std::int64_t, kThreads> addresses{};
    {
        std::vector<std::jthread> threads;
        for (std::int64_t& address : addresses) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                address = ThreadContextAddress();
                end.arrive_and_wait();
                EXPECT_EQ(ThreadContextAddress(), address) << "a second driver would have lost this context";
            });
        }
    }
    EXPECT_THAT(std::set(addresses.begin(), addresses.end()), AllOf(SizeIs(kThreads), Not(Contains(0))));
}

TEST_F(Module, BuildsAndFreesSystemsWhileAnotherThreadLinksToAndLeavesItsOwn) {
    // Linking and leaving take the global lock and then the system list's; building and freeing a system must not
    // hold them the other way round.
    sim::SetBoards({{}, {}});
    const VyxSystem kept = AllocSystem(V_DEV0);
    ASSERT_TRUE(kept);
    constexpr std::int64_t kKeptNumber = 1;
    std::atomic<bool> done = false;
    const std::jthread other([&] {
        while (!done) {
            EXPECT_NE(ThreadContextAddress(kKeptNumber), 0);
            sim::SendRawCommand(Command(ReleaseThreadContext));
        }
    });
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(AllocSystem(V_DEV1));
    }
    done = true;
}

TEST_F(Module, ReportsAFailedRequestToItsOwnThreadOnly) {
    const VyxSystem system = AllocSystem();
    for (const bool pending : {false, true}) {
        sim::FailRequests({.code = IOCTL_SYSTEM_INQUIRE, .windowsError = ERROR_GEN_FAILURE, .pending = pending});
        std::int64_t answer = -1;
        EXPECT_EQ(sim::SendRawCommand(Command(SystemInquire, 1).Integers(0, V_MEMORY_SIZE).Pointer(&answer)), 2);
        EXPECT_EQ(answer, -1);
        EXPECT_EQ(std::async(sim::FetchModuleError, 1).get().code, 0);

        const sim::HostError error = sim::FetchModuleError(1);
        EXPECT_EQ(error.code, 2836);
        EXPECT_THAT(error.subCodes, ElementsAre(2, 6, 0));
        EXPECT_EQ(error.message, L"Unexpected Error:");
        EXPECT_EQ(error.subMessages[0], L"DeviceIoControl failed.");
        wchar_t windowsText[kErrorTextLength] = {};
        ASSERT_NE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_GEN_FAILURE,
                                 0, windowsText, std::size(windowsText), nullptr),
                  0U);
        EXPECT_EQ(error.subMessages[1], L"Control code: 2566, returned Error: 0x1f " + std::wstring(windowsText));
        EXPECT_EQ(error.subMessages[2], L"");
    }
}

TEST_F(Module, SavesTheTraceLogWithEachErrorWhenAskedTo) {
    const test::TempFolder folder;
    const test::ScopedEnvironment temp(L"TEMP", folder.Path().c_str());
    test::WriteSetting(L"Driver", L"DumpDriverLogsOnError", 1);
    sim::SetBoards({{.parameters = SystemParameterBlock{.traceHandOff = 1}}});
    const test::LogViewerCloser closer;
    const VyxSystem system = AllocSystem();
    FailWith(system, errors::CommandAborted);
    FailWith(system, errors::GrabOverrun);
    EXPECT_THAT(FileNamesIn(folder),
                UnorderedElementsAre(L"VyxDriverLog_Err2818_SubErr4_000.vym", L"VyxDriverLog_Err2821_SubErr1_001.vym"));

    // Each save is marked in the ring by a record of the module's own, though no switch is on.
    const auto marks = [&](const wchar_t* name) {
        const std::string ring = test::ReadBytes(folder.Path() / name);
        TraceRingHeader header{};
        std::memcpy(&header, ring.data(), sizeof header);
        int count = 0;
        for (std::size_t offset = sizeof header; offset + sizeof(CLogRecord) <= header.writeOffset;
             offset += sizeof(CLogRecord)) {
            CLogRecord record{};
            std::memcpy(static_cast<void*>(&record), ring.data() + offset, sizeof record);
            constexpr std::uint32_t kModuleIdentity = 2 << 6 | 1 << 12;
            count += record.code == 7 && record.identity == kModuleIdentity;
        }
        return count;
    };
    EXPECT_EQ(marks(L"VyxDriverLog_Err2818_SubErr4_000.vym"), 1);
    EXPECT_EQ(marks(L"VyxDriverLog_Err2821_SubErr1_001.vym"), 2);
}

TEST_F(Module, StopsOnTheErrorThatTheDebugSettingsName) {
    const struct {
        int enable, code, subCode1, subCode2;
        bool stops;
    } cases[] = {
        {2, 2818, -1, -1, true}, {2, 2818, 4, -1, true},  {2, 2818, 4, 0, true},   {1, 2818, -1, -1, false},
        {2, -1, -1, -1, false},  {2, 2818, 1, -1, false}, {2, 2818, -1, 0, false},
    };
    for (const auto& [enable, code, subCode1, subCode2, stops] : cases) {
        sim::UnloadModule();
        test::WriteSetting(L"Debug", L"DebugInternalError", enable);
        test::WriteSetting(L"Debug", L"StopOnErrCode", code);
        test::WriteSetting(L"Debug", L"StopOnSub1ErrCode", subCode1);
        test::WriteSetting(L"Debug", L"StopOnSub2ErrCode", subCode2);
        const std::size_t boxes = sim::MessageBoxes().size();
        FailWith(AllocSystem(), errors::CommandAborted);
        EXPECT_EQ(sim::MessageBoxes().size() - boxes, stops)
            << enable << " " << code << " " << subCode1 << " " << subCode2;
    }
}

TEST_F(Module, BreaksIntoTheDebuggerOnlyOnYesAndThenCarriesOn) {
    static int breaks;
    void* const debugger = AddVectoredExceptionHandler(TRUE, [](EXCEPTION_POINTERS* exception) -> LONG {
        if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT) {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        ++breaks;
        // Step over the break instruction, which is one byte long.
        exception->ContextRecord->Rip = AddressValue(exception->ExceptionRecord->ExceptionAddress) + 1;
        return EXCEPTION_CONTINUE_EXECUTION;
    });
    const ScopeGuard detach([&] { RemoveVectoredExceptionHandler(debugger); });
    test::WriteSetting(L"Debug", L"DebugInternalError", 2);
    test::WriteSetting(L"Debug", L"StopOnErrCode", 2818);
    const VyxSystem system = AllocSystem();
    for (const int answer : {IDNO, IDYES, IDYES}) {
        breaks = 0;
        sim::SetMessageBoxAnswer(answer);
        FailWith(system, errors::CommandAborted);
        EXPECT_EQ(breaks, answer == IDYES);
    }
}

TEST_F(Module, LeavesAMinidumpAtADebugStopUntilThatIsCancelled) {
    const test::TempFolder folder;
    const test::ScopedEnvironment temp(L"Temp", folder.Path().c_str());
    test::WriteSetting(L"Debug", L"DebugInternalError", 2);
    test::WriteSetting(L"Debug", L"StopOnErrCode", 2818);
    test::WriteSetting(L"Debug", L"DumpErrorCallStack", 0);
    sim::SetMessageBoxAnswer(IDCANCEL);
    const VyxSystem system = AllocSystem();
    FailWith(system, errors::CommandAborted);
    FailWith(system, errors::CommandAborted);

    EXPECT_THAT(sim::MessageBoxes(),
                ElementsAre(FieldsAre(L"The following error has been detected in Driver Internal Error::\n\n"
                                      L"Acquisition error:\nThe command was aborted.\n\n\n\n"
                                      L"Do you want to break into the debugger?\n\n"
                                      L"Clicking Cancel will disable this popup for the current process.",
                                      L"Debug Internal Error", 0x40023)));
    const std::wstring ending =
        L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId()) + L".dmp";
    const std::vector<std::wstring> files = FileNamesIn(folder);
    ASSERT_THAT(files, ElementsAre(AllOf(StartsWith(L"Imaging-Driver-2"), EndsWith(ending))));
    EXPECT_THAT(test::ReadBytes(folder.Path() / files[0]), StartsWith("MDMP"));
}

} // namespace
