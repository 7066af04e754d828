#include "driver/kernel/bufferrecords.h"
#include "driver/kernel/digitizerrecords.h"
#include "driver/kernel/eventwaitrecord.h"
#include "driver/kernel/processrecords.h"
#include "driver/kernel/threadrecords.h"
#include "foundation/errors.h"
#include "foundation/uniquehandle.h"
#include "host/constants.h"
#include "sim/board/attach.h"
#include "sim/board/control.h"
#include "sim/board/physicalmemory.h"
#include "sim/board/testpattern.h"
#include "tests/support/latch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

// The stand-in's own logic, driven with raw requests: the driver's tests are only as good as this.
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 8;
constexpr std::uint32_t kUntouched = 0x12345678;

std::uint32_t ExpectedPixel(int x, int y, int frame) {
    const sim::Rgb color = sim::PatternPixel(x, y, kWidth, kHeight, frame);
    return 0xFF000000 | color.red << 16 | color.green << 8 | color.blue;
}

/// A BGR32 frame in physical memory.
struct Frame {
    explicit Frame(int lines = kHeight)
        : pixels(kWidth * lines, kUntouched),
          address(sim::RegisterMemory(pixels.data(), pixels.size() * 4, kWidth * 4)) {}
    ~Frame() { sim::UnregisterMemory(address); }

    std::uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
    int Number() const { return pixels.back() >> 16 & 0xFF; }

    std::vector<std::uint32_t> pixels;
    std::uint64_t address;
};

/// The event wait of one hook thread.
struct Listener {
    explicit Listener(HANDLE deviceHandle, std::uint64_t hookType = kKernelHookFrameDone) : device(deviceHandle) {
        record.hookType = hookType;
        Arm();
    }
    ~Listener() { CancelIo(device); }

    void Arm() {
        DeviceIoControl(device, record.kCode, &record, sizeof record, &record, sizeof record, nullptr, &overlapped);
    }

    DWORD Result() {
        DWORD bytes = 0;
        return GetOverlappedResult(device, &overlapped, &bytes, FALSE) ? ERROR_SUCCESS : GetLastError();
    }

    /// Takes the next event and arms again, as a hook thread does before it runs its handler.
    HOOK_ELEMENT_INFO Take() {
        EXPECT_EQ(WaitForSingleObject(event.get(), sim::kPatience.count()), WAIT_OBJECT_0);
        const HOOK_ELEMENT_INFO taken = record.event;
        Arm();
        return taken;
    }

    HANDLE device;
    UniqueHandle event = CreateManualResetEvent();
    OVERLAPPED overlapped{.Internal = 0, .InternalHigh = 0, .Pointer = nullptr, .hEvent = event.get()};
    EventWaitRecord record;
};

class SimBoard : public testing::Test {
protected:
    static void SetUpTestSuite() { sim::AttachBoard(GetModuleHandleW(nullptr)); }

    SimBoard() {
        sim::ResetBoards();
        sim::SetClock(sim::Clock::Stepped);
        OpenSystem();

        DigitizerAllocRecord alloc;
        alloc.request.properties.initFlag = V_DEFAULT;
        alloc.request.properties.sizeX = alloc.request.properties.sourceSizeX = alloc.image.info.xSize = kWidth;
        alloc.request.properties.sizeY = alloc.request.properties.sourceSizeY = alloc.image.info.ySize = kHeight;
        alloc.request.properties.progressive = 1;
        alloc.request.properties.pixelLayout = kLayoutBgr32;
        alloc.request.index = 1;
        request_ = Send(alloc).request;
    }
    ~SimBoard() override { CloseHandle(device_); }

    void OpenSystem() {
        device_ =
            CreateFileW(LR"(\\.\DIRURERA_0)", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        header_ = {.deviceHandle = reinterpret_cast<std::uint64_t>(device_)};
        header_.systemId = Send(SystemOpenRecord{}).systemId;
        contextId_ = Send(ContextAllocRecord{}).contextId;
    }

    template <typename Record>
    Record Send(Record record) {
        record = SendFailing(record);
        EXPECT_EQ(record.error.errorCode, 0u);
        return record;
    }

    /// Sends a request that the kernel driver may answer with an error.
    template <typename Record>
    Record SendFailing(Record record) {
        record.header = header_;
        record.contextId = contextId_;
        OVERLAPPED overlapped{};
        EXPECT_TRUE(DeviceIoControl(device_, record.kCode, &record, sizeof record, &record, sizeof record, nullptr,
                                    &overlapped));
        return record;
    }

    template <typename Record = DigitizerGrabRecord>
    Record GrabInto(const Frame& frame) const {
        Record grab;
        grab.request = request_;
        grab.scaler.buffer.sizeX = grab.scaler.buffer.pitch = grab.scaler.transfer.plain.width = kWidth;
        grab.scaler.buffer.sizeY = grab.scaler.transfer.plain.height = kHeight;
        grab.scaler.transfer.plain.pixelLayout = kLayoutBgr32;
        grab.scaler.transfer.plain.destinationAddress = frame.address;
        return grab;
    }

    HANDLE device_ = nullptr;
    KernelDeviceHeader header_;
    std::uint64_t contextId_ = 0;
    DigitizerRequest request_;
};

TEST_F(SimBoard, WritesThePatternButNeverOutsideItsMemory) {
    Listener listener(device_);
    const Frame whole;
    const Frame tooShort(kHeight - 1);
    sim::StepFrames(0, 3);
    Send(GrabInto(whole));
    Send(GrabInto(tooShort));
    ASSERT_EQ(sim::StepFrames(0, 3), 2);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(whole.At(x, y), ExpectedPixel(x, y, 3)) << x << ", " << y;
    }
    EXPECT_EQ(listener.Take().corrupted, 0);
    const HOOK_ELEMENT_INFO refused = listener.Take();
    EXPECT_EQ((ErrorId{refused.errorCode, refused.subCode}), errors::GrabBufferTooSmall);
    EXPECT_THAT(tooShort.pixels, testing::Each(kUntouched));
}

TEST_F(SimBoard, ScalesWithTheTablesItWasSentLast) {
    // Each phase of the horizontal table gives 2 x the pixel at its place minus the one before; the vertical one
    // copies.
    const Frame first;
    const Frame second;
    DigitizerGrabRecord grab = GrabInto(first);
    ScaledTransfer& scaled = grab.scaler.transfer.scaled;
    grab.scaler.transfer.throughScaler = scaled.scaleHorizontally = scaled.filteringEnabled = scaled.filtersRebuilt =
        true;
    scaled.source = {.width = 200, .height = kHeight};
    scaled.destination = {.pixelLayout = kLayoutBgr32, .width = 160, .height = kHeight, .pitch = kWidth};
    for (std::size_t phase = 0; phase < kFilterPhases; ++phase) {
        scaled.filters[ScaledTransfer::kHorizontalLuma][phase * kFilterTaps + 1] = 0x1000 | 4095;
        scaled.filters[ScaledTransfer::kHorizontalLuma][phase * kFilterTaps + 2] = 8191;
        scaled.filters[ScaledTransfer::kVertical][phase * kFilterTaps + 2] = 4096;
    }
    Send(grab);
    scaled.filtersRebuilt = false;
    scaled.filters = {};
    grab.scaler.transfer.plain.destinationAddress = second.address;
    Send(grab);
    ASSERT_EQ(sim::StepFrames(0, 2), 2);

    // Blue counts the columns. Output 8 lies at input 10, and output 11 at 13.75, where the table is mirrored.
    for (const Frame* frame : {&first, &second}) {
        EXPECT_EQ(frame->At(8, kHeight - 1) & 0xFF, 2 * 10u - 9);
        EXPECT_EQ(frame->At(11, kHeight - 1) & 0xFF, 2 * 14u - 15);
        EXPECT_EQ(frame->At(160, kHeight - 1), kUntouched);
    }
}

TEST_F(SimBoard, KeepsAnInternalBufferUntilItsHandlerHasReturned) {
    Listener listener(device_);
    const Frame internal;
    DigitizerGrabRecord grab = GrabInto(internal);
    grab.scaler.internalGrab = 1;
    grab.scaler.grabBufferAddresses = {internal.address};
    sim::SetClock(sim::Clock::Unpaced);
    Send(grab);
    Send(grab);

    EXPECT_EQ(listener.Take().bufferMask, 1u);
    // The board asks with an empty event whether the handler is through, and writes nothing until that is taken.
    ASSERT_EQ(WaitForSingleObject(listener.event.get(), sim::kPatience.count()), WAIT_OBJECT_0);
    EXPECT_EQ(internal.Number(), 0);
    EXPECT_EQ(listener.Take().digitizerIndex, 0);
    EXPECT_EQ(listener.Take().copyFromInternal, 1);
    EXPECT_EQ(internal.Number(), 1);
}

TEST_F(SimBoard, RunsAProcessOnceArmedAndCountsWhatItMisses) {
    Listener listener(device_);
    const Frame frame;
    const ProcessStartRecord started = Send(GrabInto<ProcessStartRecord>(frame));
    ProcessArmRecord arm;
    ProcessStepRecord step;
    arm.processId = step.processId = started.ProcessId();
    arm.firstStart = true;
    step.grabTag = started.grabTag;

    EXPECT_EQ(sim::StepFrames(0), 0);
    Send(arm);
    EXPECT_EQ(sim::StepFrames(0, 3), 1);
    Send(step);
    EXPECT_EQ(sim::StepFrames(0), 1);
    Send(step);
    ContextControlRecord cancel;
    cancel.type = V_THREAD_COMMANDS_ABORT;
    Send(cancel);

    EXPECT_EQ(listener.Take().counters.frameCount, 1);
    const ProcessCounters counters = listener.Take().counters;
    EXPECT_EQ(counters.frameCount, 2);
    EXPECT_EQ(counters.framesMissed, 2);
    EXPECT_EQ(listener.Take().grabKind, GrabKind::Cancelled);
    EXPECT_EQ(listener.Result(), DWORD{ERROR_IO_INCOMPLETE});
}

TEST_F(SimBoard, CancelsOnlyTheCallingThreadsWaits) {
    Listener listener(device_);
    std::thread([this] { CancelIo(device_); }).join();
    EXPECT_EQ(listener.Result(), DWORD{ERROR_IO_INCOMPLETE});
    CancelIo(device_);
    EXPECT_EQ(listener.Result(), DWORD{ERROR_OPERATION_ABORTED});
}

/// A test that waits for a request hears of it while the request itself still waits: here the wait ends only once the
/// test has heard of it and passed the frame.
TEST_F(SimBoard, TellsOfARequestThatWaitsAsSoonAsItArrives) {
    const Frame frame;
    Send(GrabInto(frame));
    ContextControlRecord timeout;
    timeout.type = V_TIMEOUT;
    timeout.value = sim::kPatience.count();
    Send(timeout);
    sim::ClearRequestLog();

    test::Latch looking(1);
    const std::jthread stepper([&] {
        looking.count_down();
        if (sim::WaitForRequests(IOCTL_CONTEXT_INQUIRE, 1, 2 * sim::kPatience))
            sim::StepFrames(0);
    });
    looking.wait();
    ContextInquireRecord wait;
    wait.type = V_THREAD_WAIT;
    EXPECT_EQ(SendFailing(wait).value, V_SIGNALED);
}

TEST_F(SimBoard, RefusesAWrongSizeAndRemembersWhatWasLeftBehind) {
    ContextFreeRecord record;
    OVERLAPPED overlapped{};
    EXPECT_FALSE(DeviceIoControl(device_, IOCTL_CONTEXT_ALLOC, &record, sizeof record, &record, sizeof record, nullptr,
                                 &overlapped));
    EXPECT_EQ(sim::DescribeLiveObjects(), "devices=1 contexts=1 digitizers=1");
    CloseHandle(std::exchange(device_, nullptr));
    EXPECT_EQ(sim::DescribeLiveObjects(), "abandoned=2");
}

TEST_F(SimBoard, LeavesToTheCloseWhatItRefusedToRelease) {
    sim::FailRequests({.code = IOCTL_CONTEXT_FREE});
    ContextFreeRecord record;
    record.header = header_;
    record.contextId = contextId_;
    OVERLAPPED overlapped{};
    EXPECT_FALSE(
        DeviceIoControl(device_, record.kCode, &record, sizeof record, &record, sizeof record, nullptr, &overlapped));
    const std::optional<sim::StruckRequest> struck = sim::LastStruckRequest();
    ASSERT_TRUE(struck);
    EXPECT_EQ(struck->request.code, IOCTL_CONTEXT_FREE);
    EXPECT_EQ(struck->threadId, GetCurrentThreadId());
    EXPECT_TRUE(sim::ClearFault());
    EXPECT_FALSE(sim::LastStruckRequest());

    // The digitizer was never given back; the context was, but in vain.
    EXPECT_EQ(sim::DescribeLiveObjects(), "devices=1 contexts=1 digitizers=1");
    CloseHandle(std::exchange(device_, nullptr));
    EXPECT_EQ(sim::DescribeLiveObjects(), "abandoned=1");
}

TEST_F(SimBoard, RefusesARequestThatNamesAnotherDeviceOrSystem) {
    const HANDLE other =
        CreateFileW(LR"(\\.\DIRURERA_0)", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    const KernelDeviceHeader mine = header_;
    for (const KernelDeviceHeader wrong : {KernelDeviceHeader{reinterpret_cast<std::uint64_t>(other), mine.systemId},
                                           KernelDeviceHeader{mine.deviceHandle, mine.systemId + 1}}) {
        header_ = wrong;
        const ContextAllocRecord refused = SendFailing(ContextAllocRecord{});
        EXPECT_EQ((ErrorId{refused.error.errorCode, refused.error.subCode}), errors::LowLevelStructNotFound);
    }
    header_ = mine;
    EXPECT_EQ(sim::DescribeLiveObjects(), "devices=2 contexts=1 digitizers=1");
    CloseHandle(other);
}

/// What a request's record may be: the size that the module sends, and no other.
struct RequestSize {
    std::uint32_t code;
    std::size_t size;
};

template <typename Record>
constexpr RequestSize SizeOf(std::uint32_t code = Record::kCode) {
    return {code, sizeof(Record)};
}

TEST_F(SimBoard, ServesEveryRequestAtTheSizeOfItsRecordOnly) {
    constexpr RequestSize kRequests[] = {
        SizeOf<DriverVersionRecord>(),
        SizeOf<DeviceCloseRecord>(),
        SizeOf<EventUnregisterRecord>(),
        SizeOf<SystemOpenRecord>(),
        SizeOf<EventWaitRecord>(),
        SizeOf<ContextAllocRecord>(),
        SizeOf<ContextControlRecord>(),
        SizeOf<ContextInquireRecord>(),
        SizeOf<ContextFreeRecord>(),
        SizeOf<SystemInquireRecord>(),
        SizeOf<SystemControlRecord>(),
        SizeOf<ThreadAllocRecord>(),
        SizeOf<ThreadFreeRecord>(),
        SizeOf<ThreadControlRecord>(),
        SizeOf<ThreadWaitRecord>(),
        SizeOf<ThreadWaitMultipleRecord>(),
        SizeOf<ThreadInquireRecord>(),
        SizeOf<DigitizerAllocRecord>(),
        SizeOf<DigitizerFreeRecord>(),
        SizeOf<DigitizerInquireRecord>(),
        SizeOf<DigitizerControlRecord>(),
        SizeOf<DigitizerGrabRecord>(),
        SizeOf<DigitizerChannelRecord>(),
        SizeOf<DigitizerReferenceRecord>(),
        SizeOf<DigitizerHaltRecord>(),
        SizeOf<EventRegisterRecord>(),
        SizeOf<DigitizerHookRecord>(),
        SizeOf<ProcessStartRecord>(),
        SizeOf<ProcessArmRecord>(),
        SizeOf<ProcessStepOnThreadRecord>(),
        SizeOf<ProcessStepRecord>(),
        SizeOf<ProcessStopRecord>(),
        SizeOf<DigitizerInquireValueRecord>(),
        SizeOf<BufferAllocRecord>(),
        SizeOf<BufferCommand0237Record>(),
        SizeOf<BufferReleaseRecord>(),
        SizeOf<BufferControlRecord>(),
        SizeOf<QueueGrabBufferRecord>(),
        SizeOf<BufferCopyRecord>(IOCTL_BUF_COPY),
        SizeOf<DetectInputRecord>(),
        SizeOf<InputConfigRecord>(),
        SizeOf<DigitizerBoardInquireRecord>(),
        SizeOf<BufferCopyRecord>(IOCTL_BUF_COPY_SCALED),
        SizeOf<InternalBufferAllocRecord>(),
        SizeOf<InternalBufferFreeRecord>(),
    };
    const auto send = [this](std::uint32_t code, std::size_t inputSize, std::size_t outputSize) {
        // A record of no device reaches no object.
        std::vector<std::byte> record(outputSize + 8);
        OVERLAPPED overlapped{};
        const BOOL done = DeviceIoControl(device_, code, record.data(), static_cast<DWORD>(inputSize), record.data(),
                                          static_cast<DWORD>(outputSize), nullptr, &overlapped);
        return done ? DWORD{ERROR_SUCCESS} : GetLastError();
    };

    std::set<std::uint32_t> served;
    for (const auto [code, size] : kRequests) {
        const std::size_t input = code == IOCTL_GET_DRIVER_VERSION ? 0 : size;
        // An event wait of no hook type is refused after its size was found right.
        EXPECT_EQ(send(code, input, size), code == IOCTL_EVENT_WAIT ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS)
            << std::hex << code;
        for (const std::size_t wrong : {size - 1, size + 8})
            EXPECT_EQ(send(code, input == 0 ? 0 : wrong, wrong), DWORD{ERROR_INVALID_USER_BUFFER}) << std::hex << code;
        served.insert(code);
    }
    EXPECT_EQ(send(IOCTL_SYSTEM_CONTROL, 0, sizeof(SystemControlRecord)), DWORD{ERROR_INVALID_USER_BUFFER});

    EXPECT_EQ(served.size(), 45u);
    for (std::uint32_t function = KernelRequestFunction(IOCTL_GET_DRIVER_VERSION);
         function <= KernelRequestFunction(IOCTL_INTERNAL_BUFFER_FREE); ++function) {
        if (!served.contains(KernelRequestCode(function))) {
            EXPECT_EQ(send(KernelRequestCode(function), 128, 128), DWORD{ERROR_INVALID_FUNCTION})
                << std::hex << function;
        }
    }
    EXPECT_EQ(sim::DescribeLiveObjects(), "devices=1 contexts=1 digitizers=1");
}

TEST_F(SimBoard, KeepsTheEventsOfEachHookTypeForItsOwnNextWait) {
    // A copy's buffer-modified event is a system event, and due before any wait is armed.
    for (const std::int64_t buffer : {77, 78}) {
        QueueGrabBufferRecord copied;
        copied.hostVisibleId = buffer;
        Send(copied);
    }

    const Listener frames(device_);
    EXPECT_EQ(WaitForSingleObject(frames.event.get(), 0), DWORD{WAIT_TIMEOUT});
    Listener system(device_, kKernelHookSystem);
    EXPECT_EQ(system.Result(), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(system.Take().hostBufferId, 77);
    EXPECT_EQ(system.record.event.hostBufferId, 78) << "the second event came with the next wait";
    EXPECT_EQ(WaitForSingleObject(frames.event.get(), 0), DWORD{WAIT_TIMEOUT});
}

TEST_F(SimBoard, MarksAnUnknownTypeAsNotItsOwnButAWrongValueAsAnError) {
    SystemControlRecord control;
    control.type = 31337;
    control = SendFailing(control);
    EXPECT_EQ((ErrorId{control.error.errorCode, control.error.subCode}), errors::ControlTypeNotSupported);
    EXPECT_EQ(control.error.errorSet, 1);
    EXPECT_EQ(control.error.quiet, 1);

    SystemInquireRecord inquire;
    inquire.type = 31337;
    inquire = SendFailing(inquire);
    EXPECT_EQ((ErrorId{inquire.error.errorCode, inquire.error.subCode}), errors::InquireTypeNotSupported);
    EXPECT_EQ(inquire.error.quiet, 1);

    control.type = V_COLOR_CONVERSION;
    control.value = 0;
    control.error = {};
    control = SendFailing(control);
    EXPECT_EQ((ErrorId{control.error.errorCode, control.error.subCode}), errors::InvalidControlValue);
    EXPECT_EQ(control.error.quiet, 0);
}

TEST_F(SimBoard, OffersOneTraceRingThatOutlivesEverySystem) {
    const auto ringOfThisSystem = [this] {
        SystemInquireRecord inquire;
        inquire.type = V_TRACE_BUFFER_ADDRESS;
        return reinterpret_cast<const void*>(Send(inquire).value);
    };
    const void* const ring = ringOfThisSystem();
    EXPECT_EQ(ring, sim::TraceRing());

    Send(DeviceCloseRecord{});
    CloseHandle(device_);
    OpenSystem();
    EXPECT_EQ(ringOfThisSystem(), ring);
}

TEST(BoardMemory, FillsItsGapsAndEndsAtTheWindow) {
    constexpr std::size_t kThird = kBoardMemoryWindowSize / 3;
    const std::uint64_t first = sim::AllocBoardMemory(1, kThird);
    const std::uint64_t second = sim::AllocBoardMemory(1, kThird);
    EXPECT_GT(first, sim::BoardMemoryBase(1));
    EXPECT_GE(second, first + kThird);
    EXPECT_EQ(sim::AllocBoardMemory(1, kThird), 0u);
    EXPECT_EQ(sim::PhysicalAddressOf(sim::MapPhysical(second + 5)), second + 5);
    EXPECT_EQ(sim::MapPhysical(second + 5, kThird), nullptr);

    sim::FreeBoardMemory(first);
    EXPECT_EQ(sim::AllocBoardMemory(1, kThird), first);
    sim::FreeBoardMemory(first);
    sim::FreeBoardMemory(second);
}

} // namespace
