#include <gmock/gmock.h>

#include <bit>

#include "driver/framework/cbufmodifiedhook.h"
#include "driver/framework/continuousgrablibrary.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/clog.h"
#include "sim/common/patch.h"
#include "tests/driver/framework/baresystem.h"

namespace {

// Put into an answer before an inquire, so that a call that writes nothing can be told from one
// that writes 0.
constexpr std::int64_t kUntouched = -0x55AA;

class DeviceSystem : public test::BareSystemSimulation {
protected:
    // The answer's type follows the starting value: the rates are read as double by passing -1.0,
    // other inquires as whole numbers.
    template <typename Value = std::int64_t>
    Value InquireDigitizer(std::int64_t type, Value answer = kUntouched) {
        system_.DigitizerInquire(1, type, &answer, thread_);
        return answer;
    }

    // The system's one digitizer, which the tests address as number 1.
    VDDigitizerInfo& digitizer_ = system_.AddDigitizer();
};

// One inquire and its outcome. The defaults mean success without an error, so a plain case needs
// just the type and the answer.
struct InquireCase {
    std::int64_t type;
    std::int64_t answer;
    std::int64_t result = kSuccess;
    ErrorId error{};
};

TEST_F(DeviceSystem, AnswersSystemInquires) {
    // The status, the error and the answer vary independently. V_SERIAL_NUMBER writes 0 and 7450
    // writes nothing, yet both succeed and leave the same error; 4704 fails with an error, and the
    // last three types are declined without one.
    const InquireCase cases[] = {
        {V_NUMBER, 3},
        {V_EXTENDED_INIT_FLAG, 0x40},
        {V_ALLOCATED_DIGITIZER_NUM, 1},
        {V_ADAPTER_INDEX, -1},
        {V_UART_PRESENT, 0},
        {V_STRING_SIZE | V_TRACE_LOG_FOLDER, 260},
        {4439, 0},
        {4449, 1},
        {4450, 0},
        {4518, V_DISABLE},
        {V_DEFAULT_PITCH_BYTE_MULTIPLE, 4}, // The host-memory system's.
        {V_SERIAL_NUMBER, 0, kSuccess, errors::InquireTypeNotSupported},
        {7450, kUntouched, kSuccess, errors::InquireTypeNotSupported},
        {4704, kUntouched, kFailure, ErrorId(2841, 4)},
        {0xA0001234, kUntouched, kNotSupported},
        {0x41000001, kUntouched, kNotSupported},
        {0x8953F, kUntouched, kNotSupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::int64_t answer = kUntouched;
        EXPECT_EQ(system_.SystemInquire(c.type, &answer, thread_), c.result);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(TakeError(), c.error);
    }
}

TEST_F(DeviceSystem, KeepsItsOwnSystemControls) {
    // The steps share one system and depend on their order: the refused -2 leaves the earlier -1
    // stored, and the unknown mode 3 leaves V_SYNCHRONOUS.
    const struct {
        std::int64_t type, value, stored;
        ErrorId error{};
    } steps[] = {
        {V_TIMEOUT, -1, -1},
        {V_TIMEOUT, -2, -1, errors::InvalidControlValue},
        {V_TIMEOUT, V_DEFAULT, 20},
        {V_THREAD_MODE, V_SYNCHRONOUS, V_SYNCHRONOUS},
        {V_THREAD_MODE, 3, V_SYNCHRONOUS},
        {V_THREAD_MODE, V_DEFAULT, V_ASYNCHRONOUS},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        system_.SystemControl(step.type, TypedValue::FromInt64(step.value), thread_);
        EXPECT_EQ(TakeError(), step.error);
        std::int64_t stored = kUntouched;
        system_.SystemInquire(step.type, &stored, thread_);
        EXPECT_EQ(stored, step.stored);
    }
    // The unknown mode went on to the host.
    EXPECT_THAT(sim::HostControlLog(V_THREAD_MODE), testing::ElementsAre(testing::Field(&sim::HostControl::value, 3)));
}

TEST_F(DeviceSystem, PassesOtherSystemControlsToTheHostInTheFormThatTheTypeTakes) {
    system_.SystemControl(V_TEMPERATURE, TypedValue::FromInt64(42), thread_);
    system_.SystemControl(V_ALLOCATION_OVERSCAN_SIZE, TypedValue::FromDouble(7.9), thread_);
    EXPECT_EQ(system_.SystemControl(0x81500, TypedValue::FromInt64(1), thread_), kNotSupported);

    // The whole number 42 reaches the host as a double, while 7.9 for the overscan size arrives
    // cut to 7. The type that is not supported must not reach the host at all.
    const auto temperature = sim::HostControlLog(V_TEMPERATURE).at(0);
    EXPECT_TRUE(temperature.isDouble);
    EXPECT_EQ(temperature.doubleValue, 42.0);
    EXPECT_EQ(HostSystemInquire(system_.AcquireHostSystemId(), V_ALLOCATION_OVERSCAN_SIZE, nullptr), 7);
    EXPECT_THAT(sim::HostControlLog(0x81500), testing::IsEmpty());
}

TEST_F(DeviceSystem, MarksAndDumpsTheTraceLog) {
    struct {
        TraceRingHeader header;
        CLogRecord records[4];
    } ring{};
    // The first record is written directly behind the header, and the capacity stops one record
    // short of the whole ring.
    ring.header.writeOffset = sizeof ring.header;
    ring.header.capacity = sizeof ring - sizeof(CLogRecord);
    ASSERT_EQ(CLog::Instance().AttachBuffer(&ring, sizeof ring), 0);
    const test::TempFolder folder;
    // Ends in a backslash because the dump's file name is added straight to it.
    const std::wstring path = folder.Path().wstring() + L"\\";

    // A string travels through a control as its address in a whole number, so the path has to
    // outlive the calls that use it.
    system_.SystemControl(V_TRACE_LOG_FOLDER, TypedValue::FromInt64(AddressValue(path.c_str())), thread_);
    system_.SystemControl(V_TRACE_MARK, TypedValue::FromInt64(77), thread_);
    system_.SystemControl(V_TRACE_LOG_DUMP, TypedValue::FromInt64(12), thread_);
    // The ring is a local of this test, so the log must let go of it before it goes out of scope.
    CLog::Instance().DetachBuffer();

    EXPECT_EQ(ring.records[0].code, 439u);
    EXPECT_EQ(ring.records[0].fields[1].value, 77u);
    EXPECT_EQ(ring.records[1].code, 7u);
    // The dump is the whole ring, header and unused records included, and not just what was
    // written.
    EXPECT_EQ(test::ReadBytes(folder.Path() / "DebugDump12.vym").size(), sizeof ring);
}

TEST_F(DeviceSystem, KeepsValidDigitizerControlsOnly) {
    // The steps run in order on one digitizer, and a refused value must leave the stored one
    // alone: after 250 is kept as the process time-out, 0 is refused and 250 is still read back.
    // V_DEFAULT then makes it V_INFINITE.
    const struct {
        std::int64_t type, value, stored;
        ErrorId error{};
    } steps[] = {
        {V_LAST_GRAB_IN_TRUE_BUFFER, 0, 0},
        {V_LAST_GRAB_IN_TRUE_BUFFER, 5, 0, errors::InvalidControlValue},
        {V_LAST_GRAB_IN_TRUE_BUFFER, V_DEFAULT, V_ENABLE},
        {4375, V_DEFAULT, V_DISABLE},
        {4376, -1, 0, errors::InvalidControlValue},
        {4331, V_DISABLE, V_DISABLE},
        {V_GRAB_END_SIGNAL, 0, V_ENABLE, errors::InvalidControlValue},
        {V_PROCESS_GRAB_MONITOR, V_DISABLE, V_DISABLE},
        {V_PROCESS_TIMEOUT, 250, 250},
        {V_PROCESS_TIMEOUT, 0, 250, errors::InvalidControlValue},
        {V_PROCESS_TIMEOUT, V_DEFAULT, V_INFINITE},
        {V_CORRUPTED_FRAME_ERROR, V_DISABLE, V_DISABLE},
        {V_GRAB_CONTINUOUS_END_TRIGGER, V_ENABLE, V_ENABLE},
        {V_GRAB_FIELD_NUM, 2, 0, errors::ControlTypeNotSupported},
        {V_SIZE_X, 2, 0, errors::InvalidControlType},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        const std::int64_t result = system_.DigitizerControl(1, step.type, TypedValue::FromInt64(step.value), thread_);
        // A digitizer control answers 1 when it is taken and 0 when it is refused, unlike the
        // system controls with their status codes.
        EXPECT_EQ(result, step.error == ErrorId{} ? 1 : 0);
        EXPECT_EQ(TakeError(), step.error);
        EXPECT_EQ(InquireDigitizer(step.type), step.stored);
    }
}

TEST_F(DeviceSystem, ANewDigitizerRecordReportsCorruptedFramesAndWaitsWithoutLimit) {
    // Read straight from the record before any control has run, so these are the values a
    // digitizer starts with.
    DigitizerRequest& request = digitizer_.Request();
    EXPECT_EQ(request.properties.corruptedFrameError, V_ENABLE);
    EXPECT_EQ(request.properties.property18, 0);
    EXPECT_EQ(digitizer_.grabMonitor, V_ENABLE);
    EXPECT_EQ(digitizer_.control4372, V_ENABLE);
    EXPECT_EQ(digitizer_.GetProcessTimeout(), V_INFINITE);
    EXPECT_EQ(digitizer_.GetDefaultMode(), 0x20000);
    EXPECT_EQ(digitizer_.GetGrabFrameRate(), 0.0);
}

TEST_F(DeviceSystem, AnswersDigitizerInquires) {
    digitizer_.Properties().sizeX = 720;
    // Read back as a whole number, the period of 16.7 is cut to 16 and not rounded to 17.
    digitizer_.SetGrabPeriod(16.7);
    // The bits added to V_SIZE_X decide how it fails: with 0x400000 the call succeeds and leaves
    // the answer untouched, with 0x600000 it fails and writes 0. The error is the same for both.
    const InquireCase cases[] = {
        {V_SOURCE_SIZE_X, 720},
        {V_GRAB_PERIOD, 16},
        {V_CHANNEL, V_CH0},
        {5949, 0},
        {5950, 1},
        {V_STRING_SIZE | V_FORMAT, 11},
        {V_DIG_PROCESS_IN_PROGRESS, 0},
        {0x5F0000 | V_SOURCE_DATA_FORMAT, 0},
        {0x400000 | V_SIZE_X, kUntouched, kSuccess, errors::InquireTypeNotSupported},
        {0x600000 | V_SIZE_X, 0, kFailure, errors::InquireTypeNotSupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::int64_t answer = kUntouched;
        EXPECT_EQ(system_.DigitizerInquire(1, c.type, &answer, thread_), c.result);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(TakeError(), c.error);
    }
}

TEST_F(DeviceSystem, ComputesRatesWithoutDividingByZero) {
    // No grab period is known yet, so the rate is 0. A period of 40 ms then gives 1000 / 40 = 25
    // frames a second.
    EXPECT_EQ(InquireDigitizer(V_SELECTED_FRAME_RATE, -1.0), 0.0);
    digitizer_.SetGrabPeriod(40.0);
    EXPECT_EQ(InquireDigitizer(V_SELECTED_FRAME_RATE, -1.0), 25.0);

    // The first and last time stamps are equal, so no time has passed and the rate must be 0.
    digitizer_.SetIndexedState(
        {.frameCount = 1, .rateFrameCount = 1, .firstTimeStamp = 5, .lastTimeStamp = 5, .frequency = 10});
    EXPECT_EQ(InquireDigitizer(V_PROCESS_FRAME_RATE, -1.0), 0.0);
    // 60 frames in 25 - 5 = 20 ticks, at 10 ticks a second, take 2 seconds and give 30.
    digitizer_.SetIndexedState(
        {.frameCount = 61, .rateFrameCount = 60, .firstTimeStamp = 5, .lastTimeStamp = 25, .frequency = 10});
    // A slower hook thread delivers an earlier frame's statistics last.
    digitizer_.SetIndexedState(
        {.frameCount = 60, .rateFrameCount = 59, .firstTimeStamp = 5, .lastTimeStamp = 24, .frequency = 10});
    EXPECT_EQ(InquireDigitizer(V_PROCESS_FRAME_RATE, -1.0), 30.0);
    // A board that gives no tick frequency.
    digitizer_.SetIndexedState(
        {.frameCount = 62, .rateFrameCount = 61, .firstTimeStamp = 5, .lastTimeStamp = 26, .frequency = 0});
    EXPECT_EQ(InquireDigitizer(V_PROCESS_FRAME_RATE, -1.0), 0.0);
}

TEST_F(DeviceSystem, AnUnknownDigitizerIsAnError) {
    std::int64_t answer = 0;
    // The digitizer is looked up before the other arguments matter: an empty value or a null
    // buffer list still gives InvalidDigitizerId. Numbers below and above the one that exists are
    // both tried.
    const std::function<void()> operations[] = {
        [&] { system_.DigitizerInquire(2, V_SIZE_X, &answer, thread_); },
        [&] { system_.DigitizerControl(0, V_HOST_ID, {}, thread_); },
        [&] { system_.DigitizerControlCommand(2, V_PROCESS_TIMEOUT, {}, thread_); },
        [&] { system_.DigitizerGrabContinuous(2, 1, thread_); },
        [&] { system_.DigitizerHalt(-1, thread_); },
        [&] { system_.DigitizerGrabAbort(2, 0.0, thread_); },
        [&] { system_.DigitizerProcess(2, nullptr, 0, V_STOP, V_DEFAULT, thread_); },
    };
    for (const auto& operation : operations) {
        operation();
        EXPECT_EQ(TakeError(), errors::InvalidDigitizerId) << "operation " << &operation - operations;
    }
}

/// Answers every kernel request at once and keeps the code and context of each.
class KernelLog {
public:
    // The requests are static, because the redirected function has no object, and so they would
    // carry over from an earlier log.
    KernelLog() { requests_.clear(); }

    static void SetContextToGive(std::uint64_t context) { contextToGive_ = context; }
    static const std::vector<std::pair<DWORD, std::uint64_t>>& Requests() { return requests_; }

private:
    static BOOL Answer(HANDLE, DWORD code, void* input, DWORD, void*, DWORD, DWORD*, OVERLAPPED*) {
        // Reads each request through the record type that gives access to the context id, whatever
        // its code.
        auto& record = *static_cast<KernelRequestRecord*>(input);
        if (code == IOCTL_CONTEXT_ALLOC) {
            // Written into the caller's record as the kernel's answer. The entry is logged
            // afterwards, so an allocation appears with the context it was given.
            record.contextId = contextToGive_;
        }
        requests_.emplace_back(code, record.contextId);
        return TRUE;
    }

    static inline std::vector<std::pair<DWORD, std::uint64_t>> requests_;
    static inline std::uint64_t contextToGive_ = 0;
    // The redirect lasts as long as the log object, so a test keeps one alive even though its
    // functions are static.
    const sim::ScopedRedirect<decltype(Answer)> redirect_{"DeviceIoControl", Answer};
};

TEST_F(DeviceSystem, AProcessHandlerThatCannotBeMadeLeavesNoKernelContext) {
    const KernelLog kernel;
    // Creating an event fails throughout, so a handler that has obtained its context still cannot
    // be completed.
    const sim::ScopedRedirect noEvents(
        "CreateEventW", +[](SECURITY_ATTRIBUTES*, BOOL, BOOL, const wchar_t*) -> HANDLE { return nullptr; });
    constexpr std::uint64_t kContext = 0x51;
    // A context of 0 means that none was given, so there is nothing to free. With 0x51 the context
    // exists when the events fail, and it must be freed again.
    const struct {
        std::uint64_t context;
        ErrorId error;
        std::vector<std::pair<DWORD, std::uint64_t>> requests;
    } cases[] = {
        {0, errors::ThreadResourcesUnavailable, {{IOCTL_CONTEXT_ALLOC, 0}}},
        {kContext, errors::InsufficientHostMemory, {{IOCTL_CONTEXT_ALLOC, kContext}, {IOCTL_CONTEXT_FREE, kContext}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        KernelLog::SetContextToGive(c.context);
        // The log grows across the cases, so each compares just the requests added since this
        // point.
        const std::size_t before = KernelLog::Requests().size();
        system_.CreateProcessHandler(digitizer_, V_INFINITE, thread_);
        EXPECT_EQ(TakeError(), c.error);
        EXPECT_EQ(digitizer_.ProcessHandler(), nullptr);
        EXPECT_THAT(std::vector(KernelLog::Requests().begin() + before, KernelLog::Requests().end()),
                    testing::ElementsAreArray(c.requests));
    }
}

TEST_F(DeviceSystem, QueuesNoGrabForABufferWhoseRootIsGone) {
    const KernelLog kernel;
    VDBufferInfo orphan(&system_);
    orphan.descriptor.sizeX = 64;
    orphan.descriptor.sizeY = 16;
    orphan.descriptor.hostVisibleId = 0x1234;
    // No buffer with this number exists in the system. The size, the host id and the flag are
    // filled in, so the missing root is what stops the grab, and it does so without an error.
    orphan.descriptor.rootNumber = 9;
    orphan.SetFlag(true);
    system_.QueueGrabBuffer(nullptr, orphan, 1, 1, {}, {}, thread_);
    EXPECT_THAT(KernelLog::Requests(), testing::IsEmpty());
    EXPECT_EQ(TakeError(), ErrorId{});
}

TEST_F(DeviceSystem, DropsAFinishedBufferThatTheHostIsNotToHearOfUnlessTheDigitizerSaysOtherwise) {
    const VyxBuffer image = AllocImage(V_DEFAULT_HOST, 8, 8);
    int hookCalls = 0;
    const HostHookFunction hook = [](std::int64_t, HostId, void* calls) -> std::int64_t {
        ++*static_cast<int*>(calls);
        return 0;
    };
    // The hook counts how often the host hears of the finished buffer. That is the counterpart of
    // a drop, so each case expects one or the other.
    VbufHook(image, V_MODIFIED_BUFFER, hook, &hookCalls);
    const auto buffer = std::make_shared<VDBufferInfo>(&system_);
    HOOK_ELEMENT_INFO event;
    event.hostBufferId = image;
    event.sizeX = 8;
    event.sizeY = 8;
    event.digitizerIndex = digitizer_.GetProperty01();
    event.bufferNumber = system_.InsertBuffer(buffer);

    // The buffer is dropped just when control4372 is off and the host is not to hear of it; either
    // one alone lets the hook run.
    const struct {
        std::int64_t control4372;
        bool hostHears, dropped;
    } cases[] = {{V_DISABLE, false, true}, {V_ENABLE, false, false}, {V_DISABLE, true, false}};
    for (const auto& [control4372, hostHears, dropped] : cases) {
        SCOPED_TRACE(testing::Message() << control4372 << ", " << hostHears);
        // The host's log covers the whole test, so a drop is counted as a difference.
        const std::size_t drops = sim::HostControlLog(V_GRAB_STATE).size();
        hookCalls = 0;
        digitizer_.control4372 = control4372;
        buffer->SetFlag(hostHears);
        CBufModifiedHook::OnModified(system_, 0, event);
        EXPECT_EQ(sim::HostControlLog(V_GRAB_STATE).size() - drops, dropped ? 1U : 0U);
        EXPECT_EQ(hookCalls, dropped ? 0 : 1);
    }
    EXPECT_EQ(sim::HostControlLog(V_GRAB_STATE).front().value, V_GRAB_DROPPED);
}

/// A kernel driver that serves event objects only. On free it hands back the handle it was given, or one of its own.
struct EventKernel {
    static BOOL WINAPI DeviceIoControl(HANDLE, DWORD code, void* record, DWORD, void*, DWORD size, DWORD* returned,
                                       OVERLAPPED*) {
        if (code == IOCTL_THREAD_ALLOC) {
            auto& alloc = *static_cast<ThreadAllocRecord*>(record);
            // Kept so that the test can check later whether the driver closed the handle it passed
            // in.
            given = alloc.eventHandle;
            handedBack = given;
            if (handsBackItsOwn) {
                // The duplicate refers to the same event but is a separate handle, so closing one
                // leaves the other open.
                DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &handedBack, 0, FALSE,
                                DUPLICATE_SAME_ACCESS);
            }
            // A nonzero id, by which the test knows that the allocation worked.
            alloc.eventId = 1;
        } else if (code == IOCTL_THREAD_FREE) {
            static_cast<ThreadFreeRecord*>(record)->eventHandle = handedBack;
        }
        *returned = size;
        return TRUE;
    }

    static inline bool handsBackItsOwn = false;
    static inline HANDLE given = nullptr;
    static inline HANDLE handedBack = nullptr;
};

TEST_F(DeviceSystem, ClosesTheHandleThatTheKernelHandsBackForAFreedEvent) {
    const sim::ScopedRedirect requests("DeviceIoControl", &EventKernel::DeviceIoControl);
    // GetHandleInformation fails for a handle that is not open, which makes it a test for closed
    // handles.
    const auto isOpen = [](HANDLE handle) {
        DWORD flags = 0;
        return GetHandleInformation(handle, &flags) != FALSE;
    };
    // First the kernel returns the handle it was given, so both names mean one handle. Then it
    // returns a duplicate, and both handles must be closed or one would leak.
    for (const bool itsOwn : {false, true}) {
        SCOPED_TRACE(itsOwn);
        EventKernel::handsBackItsOwn = itsOwn;
        std::int64_t event = 0;
        system_.ThreadAlloc(V_EVENT, 0, V_DEFAULT, &event, thread_);
        ASSERT_NE(event, 0);
        // Checked before the free; otherwise a handle that was never open would pass for a closed
        // one.
        ASSERT_TRUE(isOpen(EventKernel::handedBack));
        system_.ThreadFree(event, thread_);
        EXPECT_EQ(TakeError(), ErrorId{});
        EXPECT_FALSE(isOpen(EventKernel::handedBack));
        EXPECT_FALSE(isOpen(EventKernel::given));
    }
}

TEST_F(DeviceSystem, EndsAContinuousGrabByItselfWhenItsTriggerLeadsBackToSoftware) {
    constexpr std::int64_t kTimerState = 0x20000, kTimerSource = 0x20064, kSignal = 9;
    // The answer is V_ENABLE when the trigger is on and its source is software, either directly or
    // through a timer that is itself enabled and triggered by software. Source 2 is such a timer.
    // When the timer names itself as its source, the answer is V_DISABLE and the search must end.
    const struct {
        std::int64_t state, source, timerState, timerSource, answer;
    } cases[] = {
        {V_DISABLE, V_SOFTWARE, 0, 0, V_DISABLE},
        {V_ENABLE, V_SOFTWARE, 0, 0, V_ENABLE},
        {V_ENABLE, kSignal, 0, 0, V_DISABLE},
        {V_ENABLE, 2, V_ENABLE, V_SOFTWARE, V_ENABLE},
        {V_ENABLE, 2, V_DISABLE, V_SOFTWARE, V_DISABLE},
        {V_ENABLE, 2, V_ENABLE, 2, V_DISABLE}, // The timer triggers itself.
    };
    for (const auto& c : cases) {
        // The timer's state and source are asked for at a base type plus the timer's number, hence
        // the 2 added to both.
        system_.boardAnswers = {{V_GRAB_TRIGGER_STATE, c.state},
                                {V_GRAB_TRIGGER_SOURCE, c.source},
                                {kTimerState + 2, c.timerState},
                                {kTimerSource + 2, c.timerSource}};
        EXPECT_EQ(InquireDigitizer(V_GRAB_CONTINUOUS_END_TRIGGER), c.answer) << "case " << &c - cases;
    }
}

TEST_F(DeviceSystem, TurnsTheGrabLibrarysResultsIntoErrors) {
    // Each row covers the results from its first to its last.
    const struct {
        int first, last;
        ErrorId error;
    } cases[] = {
        {0, 0, {}},          {1, 1, {2845, 1}},   {2, 2, {2845, 2}},   {3, 3, {2845, 3}},
        {4, 13, {2847, 1}},  {14, 15, {2846, 1}}, {16, 16, {2847, 2}}, {17, 17, {2846, 2}},
        {18, 18, {2846, 3}}, {19, 19, {2847, 2}}, {-1, -1, {2847, 2}},
    };
    for (const auto& [first, last, error] : cases) {
        for (int result = first; result <= last; ++result) {
            // Success yields an empty optional; value_or turns it into an empty ErrorId so that
            // one comparison serves every row.
            EXPECT_EQ(ContinuousGrabLibrary::ErrorOf(static_cast<VGCResult>(result)).value_or(ErrorId{}), error)
                << result;
        }
    }
}

TEST_F(DeviceSystem, LetsTheGrabLibraryRaiseAnErrorOfItsOwn) {
    const VGCErrorCallbacks callbacks = ContinuousGrabLibrary::ErrorCallbacks();
    // Sets a code with the sub-codes 3, 4 and 0. The library knows the thread context just as a
    // pointer that it hands back with each callback.
    callbacks.setError(&thread_, 10001, 3, 4, 0);
    callbacks.setMainText(&thread_, L"main");
    callbacks.setSubText(&thread_, 2, L"second");

    wchar_t text[kErrorTextLength];
    EXPECT_EQ(callbacks.getErrorCode(&thread_), 10001);
    // Index 0 answers how many sub-codes are set, 2 here because the third is 0. Indexes from 1
    // give the codes themselves, so 2 gives 4, and an index past the last gives 0.
    EXPECT_EQ(callbacks.getSubCode(&thread_, 0), 2);
    EXPECT_EQ(callbacks.getSubCode(&thread_, 2), 4);
    EXPECT_EQ(callbacks.getSubCode(&thread_, 4), 0);
    callbacks.getMainText(&thread_, text);
    EXPECT_STREQ(text, L"main");
    callbacks.getSubText(&thread_, 2, text);
    EXPECT_STREQ(text, L"second");
    // A null thread context is answered with 0 and not dereferenced.
    EXPECT_EQ(callbacks.getErrorCode(nullptr), 0);
    // The error was raised on purpose and would otherwise stay on the thread after the test.
    thread_.ClearError();
}

} // namespace

namespace {

/// A system that keeps the controls that reach its digitizers.
class ControlRecordingSystem : public test::BareSystem {
public:
    // Takes the place of the real control, so a value is kept just as the bridge passed it and
    // goes no further. The 1 reports that it was taken.
    std::int64_t DigitizerControl(std::int64_t, std::int64_t type, TypedValue value, VDDriverThreadContext&) override {
        controls.emplace_back(type, value);
        return 1;
    }

    std::vector<std::pair<std::int64_t, TypedValue>> controls;
};

class GrabLibraryBridge : public test::Simulation {
protected:
    // Gives the system and the digitizer the host ids that the bridge needs before it can open a
    // library digitizer. They must be set before a bridge is built.
    GrabLibraryBridge() {
        system_.SystemControl(V_HOST_ID, TypedValue::FromInt64(kHostSystemId), thread_);
        digitizer_.SetProperty02(kHostDigitizerId);
    }

    static constexpr HostId kHostSystemId = 0x1234;
    static constexpr HostId kHostDigitizerId = 0x5678;

    VDDriverThreadContext& thread_ = *GetCallingThreadContext(0);
    // Declared before the digitizer, which is a reference to a record made by this system.
    ControlRecordingSystem system_;
    VDDigitizerInfo& digitizer_ = system_.AddDigitizer();
};

TEST_F(GrabLibraryBridge, PassesADoubleOnAsItIsAndAnyOtherValueAsAWholeNumber) {
    ContinuousGrabLibrary bridge(digitizer_, system_);
    // Confirms that the library digitizer is open, so the controls below take the path through the
    // library and not the direct one.
    ASSERT_EQ(bridge.InquireSupport(), V_YES);
    constexpr auto kOtherKind = static_cast<TypedValue::Kind>(3);
    bridge.Control(V_GRAB_SCALE_X, TypedValue::FromDouble(0.5), thread_);
    // The bits of 7.9 travel under a kind that is neither double nor integer. They are read as a
    // double and cut, so 7 arrives as an integer; read as a whole number, the same bits would give
    // a huge value.
    bridge.Control(V_GRAB_MODE, {std::bit_cast<std::int64_t>(7.9), kOtherKind}, thread_);
    bridge.Control(V_GRAB_MODE, TypedValue::FromInt64(-3), thread_);
    EXPECT_EQ(thread_.ErrorCode(), 0);

    ASSERT_EQ(system_.controls.size(), 3u);
    EXPECT_EQ(system_.controls[0].first, V_GRAB_SCALE_X);
    EXPECT_EQ(system_.controls[0].second.kind, TypedValue::Kind::Double);
    EXPECT_EQ(system_.controls[0].second.ToDouble(), 0.5);
    for (const auto& [control, whole] : {std::pair{system_.controls[1], 7}, {system_.controls[2], -3}}) {
        EXPECT_EQ(control.second.kind, TypedValue::Kind::Integer);
        EXPECT_EQ(control.second.ToInt64(), whole);
    }
}

TEST_F(GrabLibraryBridge, OpensNoLibraryDigitizerWithoutTheHostsIds) {
    // Each round leaves out one of the two ids: first the system's is 0, then the digitizer's.
    // Either one missing is enough to keep the library digitizer closed.
    for (const bool withSystem : {false, true}) {
        system_.SystemControl(V_HOST_ID, TypedValue::FromInt64(withSystem ? kHostSystemId : 0), thread_);
        digitizer_.SetProperty02(withSystem ? 0 : kHostDigitizerId);
        // Built anew in each round, after the ids have been changed.
        ContinuousGrabLibrary bridge(digitizer_, system_);
        EXPECT_EQ(bridge.InquireSupport(), 0);
        // Without a library digitizer, the board's own control takes the value.
        bridge.Control(V_GRAB_SCALE_X, TypedValue::FromDouble(0.25), thread_);
        ASSERT_FALSE(system_.controls.empty());
        EXPECT_EQ(system_.controls.back().second.ToDouble(), 0.25);
    }
}

} // namespace
