#pragma once

#include "display/vyxdx/head/directxconfig.h"
#include "display/vyxdx/head/vdirectxobject.h"
#include "display/vyxdx/head/vdirectxsurface.h"
#include "sim/adapter/adapter.h"
#include "sim/host/hostcontrol.h"
#include "tests/support/sandbox.h"
#include "utillib/vyxtracer/tracetext.h"

#include <gmock/gmock.h>

#include <ranges>

inline void PrintTo(DisplayStatus status, std::ostream* out) {
    *out << "status " << static_cast<std::int64_t>(status);
}

namespace test {

constexpr SurfaceAttribute kInSystemMemory = V_DIRECTX | V_IMAGE;
constexpr SurfaceAttribute kInVideoMemory = kInSystemMemory | V_VIDEO_MEMORY;
constexpr SurfaceAttribute kMono8 = V_PLANAR | V_MONO8;
constexpr SurfaceAttribute kRgb15 = V_PACKED | V_RGB15;
constexpr SurfaceAttribute kRgb16 = V_PACKED | V_RGB16;
constexpr SurfaceAttribute kBgr32 = V_PACKED | V_BGR32;

constexpr std::uint64_t kHostRed = 0x400000FF;
constexpr std::uint64_t kHostGreen = 0x4000FF00;
constexpr std::uint64_t kHostBlue = 0x40FF0000;

inline const AdapterIdentity kBoardAdapter = {0xA7C5, 0x3B10, 0x4E61A7C5, 1};

/// Traces everything from now until the end of the scope.
class TraceRecorder {
public:
    TraceRecorder() : first_(sim::HostTraceLog().size()) { StartHostTrace(~std::uint64_t{0}); }
    ~TraceRecorder() { StopHostTrace(); }

    /// Whether a text record had this as its first field.
    bool Saw(std::wstring_view text) const {
        std::wstring field = L";";
        for (const unsigned char byte : EncodeTraceText(text))
            field += byte;
        const auto log = sim::HostTraceLog();
        return std::ranges::any_of(log | std::views::drop(first_), [&](const auto& entry) {
            return entry.text == field || entry.text.starts_with(field + L';');
        });
    }

private:
    std::size_t first_;
};

/// The display library on a fresh host and the simulated adapter, with nothing of it created yet.
class DisplayTest : public testing::Test {
protected:
    DisplayTest() {
        sim::ResetHost();
        sim::AttachAdapter();
        sim::ResetAdapter();
        application_ = VyxApplication(VappAllocW(nullptr, V_QUIET));
        Reconfigure();
    }

    /// Makes the library read the registry and the requested version anew.
    static void Reconfigure() {
        DirectXConfig::Release();
        CRegistryControls::DestroyInstance();
    }

    static void Configure(const std::wstring& name, std::int32_t value, const std::wstring& section = L"DirectX") {
        WriteSetting(section, name, value);
        Reconfigure();
    }

    template <typename Change>
    static void ChangeAdapter(Change change) {
        auto settings = sim::GetAdapterSettings();
        change(settings);
        sim::SetAdapterSettings(settings);
    }

    /// A host buffer on whose behalf a surface can be mapped.
    static VyxBuffer AllocBuffer() { return VyxBuffer(VbufAllocColor(V_DEFAULT_HOST, 1, 8, 8, 8, V_IMAGE, nullptr)); }

private:
    VyxApplication application_;
};

} // namespace test
