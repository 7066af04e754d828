// Grabs a sequence of frames into a ring of buffers and saves the last one.

#include "examples/common/example.h"
#include "examples/grab/png.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kRingSize = 8;

struct Options {
    std::string dcf = "V_DEFAULT";
    VYX_INT device = V_DEV0;
    VYX_INT frames = 60;
    double scale = 1;
    std::string out = "frame.png";
};

// Lives on Grab's stack and is filled in by OnFrame through the user-data pointer, so it must
// outlast the VdigProcess call.
struct Progress {
    VYX_INT total = 0;
    VYX_INT done = 0;
    VYX_ID lastBuffer = V_NULL;
};

/// Runs on a hook thread of the module for each frame. The buffer is grabbed into again once this returns.
VYX_INT OnFrame(VYX_INT, VYX_ID event, void* userData) {
    auto& progress = *static_cast<Progress*>(userData);
    progress.lastBuffer = VdigGetHookInfo(event, V_BUFFER_ID);
    // Prints on every tenth frame and on the last: with 25 frames, at 10, 20 and 25. The carriage
    // return rewrites the same console line.
    if (++progress.done % 10 == 0 || progress.done == progress.total) {
        std::printf("\rFrame %lld of %lld", progress.done, progress.total);
        std::fflush(stdout);
    }
    return 0;
}

/// Digitizers 0 and 1 take analog and DVI signals, and 2 and 3 take SDI.
VyxDigitizer AllocDigitizer(VYX_ID system, const std::wstring& dcf) {
    constexpr VYX_INT kAllocationError = 2912;
    constexpr VYX_INT kWrongDigitizerForSignal = 1;
    VyxDigitizer digitizer(VdigAlloc(system, V_DEV0, dcf.c_str(), V_DEFAULT));
    // Only this pair of codes leads to a second attempt, on V_DEV2. Other errors, and a failure of
    // that attempt, are left for ThrowOnError below.
    if (VappGetError(V_DEFAULT, V_ERROR_CODE) == kAllocationError &&
        VappGetError(V_DEFAULT, V_ERROR_SUB_CODE_1) == kWrongDigitizerForSignal)
        digitizer.Reset(VdigAlloc(system, V_DEV2, dcf.c_str(), V_DEFAULT));
    ThrowOnError("the DCF file " + Narrow(dcf));
    return digitizer;
}

void PrintStatistics(VYX_ID digitizer) {
    double rate = 0;
    // The rate is a floating-point value and comes back through the pointer, while the counts
    // below are return values.
    VdigInquire(digitizer, V_PROCESS_FRAME_RATE, &rate);
    std::printf("\nFrames grabbed: %lld\n", VdigInquire(digitizer, V_PROCESS_FRAME_COUNT));
    std::printf("Frames missed: %lld\n", VdigInquire(digitizer, V_PROCESS_FRAME_MISSED));
    std::printf("Rate: %.1f frames/s\n", rate);
}

/// Tells before the grab, rather than after it, that the last frame would have nowhere to go.
void CheckOutputFolder(const std::string& out) {
    const std::filesystem::path file(Widen(out));
    // A bare name such as "frame.png" has no parent path, so the current folder is checked.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : L".";
    std::error_code error;
    // With the error_code overload a failed lookup gives false instead of throwing, and so ends in
    // the message below.
    if (!std::filesystem::is_directory(folder, error))
        throw std::runtime_error("--out " + out + ": there is no folder " + Narrow(folder.wstring()) + ".");
    wchar_t probe[MAX_PATH];
    // With 0 as its third argument the call creates the file, not just a name, so success shows
    // that the folder takes new files. The probe must then be deleted.
    if (GetTempFileNameW(folder.c_str(), L"grb", 0, probe) == 0)
        throw std::runtime_error("--out " + out + ": the folder " + Narrow(folder.wstring()) + " cannot be written.");
    DeleteFileW(probe);
}

void Grab(const Options& options) {
    CheckOutputFolder(options.out);
    const VyxApplication application(VappAlloc(nullptr, V_DEFAULT));
    const VyxSystem system(VsysAlloc(application, V_SYSTEM_TARVIK_HD, options.device, V_DEFAULT));
    ThrowOnError();
    const VyxDigitizer digitizer = AllocDigitizer(system, Widen(options.dcf));
    // The scale is set before the buffers are allocated, and the formatted option is passed to
    // ThrowOnError so that a refused value is named in the message.
    VdigControl(digitizer, V_GRAB_SCALE, options.scale);
    char scale[32];
    std::snprintf(scale, sizeof scale, "--scale %g", options.scale);
    ThrowOnError(scale);

    const VYX_INT inputX = VdigInquire(digitizer, V_SIZE_X);
    const VYX_INT inputY = VdigInquire(digitizer, V_SIZE_Y);
    const bool progressive = VdigInquire(digitizer, V_SCAN_MODE) == V_PROGRESSIVE;
    std::printf("Digitizer %lld: %lldx%lld%c\n", VdigInquire(digitizer, V_NUMBER), inputX, inputY,
                progressive ? 'p' : 'i');

    // Buffers in the input's own pixel format spare a conversion of every frame.
    const auto sizeX = static_cast<VYX_INT>(inputX * options.scale);
    const auto sizeY = static_cast<VYX_INT>(inputY * options.scale);
    const VYX_INT attributes = V_IMAGE | V_GRAB | VdigInquire(digitizer, V_SOURCE_DATA_FORMAT);
    // The wrappers hold the buffers until Grab returns, while the ring holds the bare identifiers
    // in the array form that VdigProcess takes.
    VyxBuffer buffers[kRingSize];
    VYX_ID ring[kRingSize];
    for (int i = 0; i < kRingSize; ++i) {
        buffers[i].Reset(VbufAllocColor(system, 3, sizeX, sizeY, 8 | V_UNSIGNED, attributes, &ring[i]));
        ThrowOnError();
    }

    Progress progress{.total = options.frames};
    // V_SYNCHRONOUS keeps the call from returning before the counted frames are done, so progress
    // can be a local variable and lastBuffer is settled when it is read below.
    VdigProcess(digitizer, ring, kRingSize, V_SEQUENCE + V_COUNT(options.frames), V_SYNCHRONOUS, OnFrame, &progress);
    ThrowOnError();
    PrintStatistics(digitizer);

    // One 32-bit element for each pixel, to match the packed BGR32 format requested next.
    std::vector<std::uint32_t> pixels(sizeX * sizeY);
    VbufGetColor2d(progress.lastBuffer, V_PACKED | V_BGR32, V_ALL_BANDS, 0, 0, sizeX, sizeY, pixels.data());
    ThrowOnError();
    WritePng(Widen(options.out), pixels, sizeX, sizeY);
    std::printf("Wrote %s (%lldx%lld)\n", options.out.c_str(), sizeX, sizeY);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    CLI::App commandLine("Grabs frames from a Tarvik HD board and saves the last one.", "grab");
    // Options copy these defaults when they are added, so this must come before the first
    // add_option. It makes the help show the initial values from Options.
    commandLine.option_defaults()->always_capture_default();
    commandLine
        .add_option("--dcf", options.dcf, "A DCF file or a stock name such as V_PAL; V_DEFAULT detects the input")
        ->type_name("NAME");
    commandLine.add_option("--device", options.device, "The board's number")->type_name("N");
    // The lower limit of 1 ensures that a completed grab has a last frame to save. The empty
    // description keeps the range out of the help text.
    commandLine.add_option("--frames", options.frames, "How many frames to grab")
        ->type_name("N")
        ->check(CLI::Range(1, 100'000'000).description(""));
    // The check covers only the limits: 0.3 passes although it is not 1/n, and is then left to the
    // VdigControl call in Grab.
    commandLine.add_option("--scale", options.scale, "1/n for n from 1 to 16, such as 0.5 or 0.25")
        ->type_name("S")
        ->check(CLI::Range(1.0 / 16, 1.0).description(""));
    commandLine.add_option("--out", options.out, "Where the last frame goes")->type_name("FILE.png");
    return RunExample(commandLine, argc, argv, [&] { Grab(options); });
}
