#include "driver/kernel/bufferrecords.h"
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

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    explicit Listener(HANDLE deviceHandle) : device(deviceHandle) { Arm(); }
    ~Listener() { CancelIo(device); }

    void Arm() {
        record.hookType = kKernelHookFrameDone;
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
        device_ =
            CreateFileW(LR"(\\.\DIRURERA_0)", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        header_.deviceHandle = reinterpret_cast<std::uint64_t>(device_);
        header_.systemId = Send(SystemOpenRecord{}).systemId;
        contextId_ = Send(ContextAllocRecord{}).contextId;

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

    template <typename Record>
    Record Send(Record record) {
        record.header = header_;
        record.contextId = contextId_;
        OVERLAPPED overlapped{};
        EXPECT_TRUE(DeviceIoControl(device_, record.kCode, &record, sizeof record, &record, sizeof record, nullptr,
                                    &overlapped));
        EXPECT_EQ(record.error.errorCode, 0u);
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

TEST_F(SimBoard, RefusesAWrongSizeAndRemembersWhatWasLeftBehind) {
    ContextFreeRecord record;
    OVERLAPPED overlapped{};
    EXPECT_FALSE(DeviceIoControl(device_, IOCTL_CONTEXT_ALLOC, &record, sizeof record, &record, sizeof record, nullptr,
                                 &overlapped));
    EXPECT_EQ(sim::DescribeLiveObjects(), "devices=1 contexts=1 digitizers=1");
    CloseHandle(std::exchange(device_, nullptr));
    EXPECT_EQ(sim::DescribeLiveObjects(), "abandoned=2");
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
