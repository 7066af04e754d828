// The cost of a frame, of a grab, and of running for long.

#include "bench/benchmark.h"
#include "bench/hostcheck.h"
#include "foundation/uniquehandle.h"
#include "host/constants.h"
#include "sim/board/control.h"
#include "sim/board/testpattern.h"
#include "tests/support/handlecount.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr VYX_INT kBgr32 = V_PACKED | V_BGR32;
/// Asks a channel for buffers in the pixel format in which its input comes.
constexpr VYX_INT kSourceFormat = 0;

using bench::Check;
using bench::Checked;

struct Board {
    explicit Board(sim::Clock clock) {
        sim::ResetBoards();
        sim::SetClock(clock);
        system.Reset(Checked(VsysAlloc(application, V_SYSTEM_TARVIK_HD, V_DEV0, V_DEFAULT)));
    }

    const VyxApplication application{Checked(VappAlloc(nullptr, V_DEFAULT))};
    VyxSystem system;
};

struct RingShape {
    int buffers = 8;
    int width = kWidth;
    int height = kHeight;
    VYX_INT format = kSourceFormat;
};

/// A digitizer on a detected input, with a ring of buffers.
class Channel {
public:
    Channel(const Board& board, VYX_INT device, const RingShape& shape = {}) {
        digitizer_.Reset(Checked(VdigAlloc(board.system, device, L"V_DEFAULT", V_DEFAULT)));
        format = shape.format != kSourceFormat ? shape.format : VdigInquire(digitizer_, V_SOURCE_DATA_FORMAT);
        Check();
        for (int i = 0; i < shape.buffers; ++i) {
            ring.push_back(owners_.emplace_back(
                Checked(VbufAllocColor(board.system, 3, shape.width, shape.height, 8, V_IMAGE | V_GRAB | format))));
        }
    }

    VYX_ID Digitizer() const { return digitizer_; }

    void Control(VYX_INT type, auto value) const {
        VdigControl(digitizer_, type, value);
        Check();
    }

    void SetWindow(int width, int height) const {
        Control(V_SOURCE_SIZE_X, width);
        Control(V_SOURCE_SIZE_Y, height);
    }

    VYX_INT Inquire(VYX_INT type) const {
        const VYX_INT value = VdigInquire(digitizer_, type);
        Check();
        return value;
    }

    void Process(VYX_INT operation, VYX_INT flag, HostHookFunction function = nullptr, void* userData = nullptr) {
        VdigProcess(digitizer_, ring.data(), std::ssize(ring), operation, flag, function, userData);
        Check();
    }

    VYX_INT format = 0;
    std::vector<VYX_ID> ring;

private:
    std::vector<VyxBuffer> owners_;
    VyxDigitizer digitizer_;
};

std::byte* Pixels(VYX_ID buffer) {
    return reinterpret_cast<std::byte*>(VbufInquire(buffer, V_HOST_ADDRESS));
}

void RunGrabVsMemcpy() {
    constexpr int kFrames = 240;
    const Board board(sim::Clock::Unpaced);
    Channel channel(board, V_DEV0, {.format = kBgr32});
    const double grab =
        bench::NanosecondsPerCall(1, [&] { channel.Process(V_SEQUENCE + V_COUNT(kFrames), V_SYNCHRONOUS); }) / kFrames;

    // The baseline copies the frame alone: the buffers' addresses are asked for before.
    std::vector<std::byte*> targets;
    for (const VYX_ID buffer : channel.ring) {
        targets.push_back(Pixels(buffer));
        Check();
    }
    const std::vector<std::byte> frame(kWidth * kHeight * 4, std::byte{1});
    std::size_t next = 0;
    const double copy = bench::NanosecondsPerCall(
        kFrames, [&] { std::memcpy(targets[next++ % targets.size()], frame.data(), frame.size()); });
    bench::Report("grab_frame_us", grab / 1000);
    bench::Report("memcpy_frame_us", copy / 1000);
    bench::Report("grab_vs_memcpy", grab / copy);
}

double EventRoundTripNanoseconds() {
    const UniqueHandle ping = CreateAutoResetEvent();
    const UniqueHandle pong = CreateAutoResetEvent();
    std::jthread partner([&](std::stop_token stop) {
        while (WaitForSingleObject(ping.get(), INFINITE) == WAIT_OBJECT_0 && !stop.stop_requested())
            SetEvent(pong.get());
    });
    const double nanoseconds = bench::NanosecondsPerCall(2000, [&] {
        SetEvent(ping.get());
        WaitForSingleObject(pong.get(), INFINITE);
    });
    partner.request_stop();
    SetEvent(ping.get());
    return nanoseconds;
}

void RunGrabVsEvent() {
    const Board board(sim::Clock::Unpaced);
    // A buffer of the image's size lets the board write the window alone, not a whole frame to cut it from.
    const Channel channel(board, V_DEV0, {.buffers = 1});
    channel.SetWindow(32, 8);
    const double grab = bench::NanosecondsPerCall(2000, [&] {
        VdigGrab(channel.Digitizer(), channel.ring[0]);
        Check();
    });
    const double roundTrip = EventRoundTripNanoseconds();
    bench::Report("grab_us", grab / 1000);
    bench::Report("event_round_trip_us", roundTrip / 1000);
    bench::Report("grab_vs_event", grab / roundTrip);
}

/// Counts the frames of a channel whose lines do not all come from one moment.
struct TearDetector {
    /// The four bytes at an even pixel of the input's lower half.
    std::uint32_t ExpectedWord(int x, int y, int frame) const {
        const sim::Rgb color = sim::PlacePixel(x, y, frame);
        if (format == kBgr32)
            return 0xFF000000 | color.red << 16 | color.green << 8 | color.blue;
        const sim::Yuv first = sim::ToYuv(color);
        return first.y | first.u << 8 | sim::ToYuv(sim::PlacePixel(x + 1, y, frame)).y << 16 | first.v << 24;
    }

    bool Holds(const std::byte* pixels, int frame) const {
        const int bytesPerPixel = format == kBgr32 ? 4 : 2;
        for (int y = kHeight / 2; y < kHeight; y += 11) {
            const int x = 2 * y - kHeight;
            std::uint32_t word;
            std::memcpy(&word, pixels + (y * kWidth + x) * bytesPerPixel, sizeof word);
            if (word != ExpectedWord(x, y, frame))
                return false;
        }
        return true;
    }

    static VYX_INT OnFrame(VYX_INT, VYX_ID event, void* userData) {
        auto& detector = *static_cast<TearDetector*>(userData);
        const std::byte* const pixels = Pixels(VdigGetHookInfo(event, V_BUFFER_ID));
        bool whole = false;
        for (int frame = 0; frame < 256 && !whole; ++frame)
            whole = detector.Holds(pixels, frame);
        detector.torn += !whole;
        return 0;
    }

    VYX_INT format = 0;
    std::atomic<int> torn = 0;
};

/// A grab-and-process job on one input of the real-time board, and what it has grabbed since it started.
struct RealTimeJob {
    static constexpr int kFramesPerSecond = 60;
    /// A job may lose the frame that was passing when it started, and the one on its way to the module when it is
    /// counted, through no fault of the module: only frames beyond those two are counted as missed.
    static constexpr VYX_INT kFramesAtTheEdges = 2;

    void Start() {
        channel.Process(V_START, V_ASYNCHRONOUS, TearDetector::OnFrame, &detector);
        start = std::chrono::steady_clock::now();
    }

    /// What the board's clock has passed since the start, less the frames that the job grabbed or that the module
    /// knows it missed.
    VYX_INT Shortfall(VYX_INT grabbed, VYX_INT missed) const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const auto expected = static_cast<VYX_INT>(elapsed.count() * kFramesPerSecond);
        return std::max<VYX_INT>(0, expected - kFramesAtTheEdges - grabbed - missed);
    }

    Channel channel;
    TearDetector detector{.format = channel.format};
    std::chrono::steady_clock::time_point start;
};

void RunMissed() {
    constexpr auto kDuration = std::chrono::seconds(30);
    const Board board(sim::Clock::RealTime);
    std::deque<RealTimeJob> jobs;
    for (int device = 0; device < sim::kInputsPerBoard; ++device)
        jobs.emplace_back(Channel(board, device));
    for (RealTimeJob& job : jobs)
        job.Start();
    std::this_thread::sleep_for(kDuration);

    VYX_INT frames = 0;
    VYX_INT lost = 0;
    for (const RealTimeJob& job : jobs) {
        const VYX_INT grabbed = job.channel.Inquire(V_PROCESS_FRAME_COUNT);
        const VYX_INT missed = job.channel.Inquire(V_PROCESS_FRAME_MISSED);
        frames += grabbed;
        lost += missed + job.Shortfall(grabbed, missed);
    }
    for (RealTimeJob& job : jobs) {
        job.channel.Process(V_STOP, V_DEFAULT);
        lost += job.detector.torn;
    }
    bench::Report("frames_4x1080p60", static_cast<double>(frames));
    bench::Report("missed_4x1080p60", static_cast<double>(lost));
}

double PrivateKib() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) || counters.PagefileUsage == 0)
        throw std::runtime_error("The size of private memory is not available.");
    return static_cast<double>(counters.PagefileUsage) / 1024;
}

void RunGrowth() {
    constexpr int kFrames = 50'000;
    const Board board(sim::Clock::Unpaced);
    // A small input that is scaled: its frames take the way on which the module allocates most.
    sim::SetSignal(V_DEV0, {.width = 64, .height = 32});
    Channel channel(board, V_DEV0, {.buffers = 4, .width = 32, .height = 16});
    if (channel.Inquire(V_CAMERA_PRESENT) != V_YES)
        throw std::runtime_error("The small input is not detected.");
    channel.SetWindow(64, 32);
    channel.Control(V_GRAB_SCALE, 0.5);
    const auto grab = [&](int frames) {
        channel.Process(V_SEQUENCE + V_COUNT(frames / 2), V_SYNCHRONOUS);
        for (int i = 0; i < frames / 2; ++i) {
            VdigGrab(channel.Digitizer(), channel.ring[0]);
            Check();
        }
    };
    grab(1000);
    const double memory = PrivateKib();
    const int handles = test::CountHandles();
    grab(kFrames);
    bench::Report("growth_kib", PrivateKib() - memory);
    bench::Report("growth_handles", test::CountHandles() - handles);
}

const bench::Benchmark kGrabVsMemcpy("grab_vs_memcpy", RunGrabVsMemcpy);
const bench::Benchmark kGrabVsEvent("grab_vs_event", RunGrabVsEvent);
const bench::Benchmark kMissed("missed_4x1080p60", RunMissed);
const bench::Benchmark kGrowth("growth_kib", RunGrowth);

} // namespace
