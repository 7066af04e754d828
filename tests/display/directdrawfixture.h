#pragma once

#include "display/vyxdx/ddraw7/vddraw7object.h"
#include "display/vyxdx/ddraw7/vddraw7surface.h"
#include "display/vyxdx/head/implementationfactory.h"
#include "sim/adapter/directdraw.h"
#include "sim/common/blockedthreads.h"
#include "tests/display/displayfixture.h"

#include <future>
#include <thread>

inline bool operator==(const RECT& left, const RECT& right) {
    return EqualRect(&left, &right);
}

namespace test {

using sim::DDrawCall;
using Surface = std::unique_ptr<VDirectXSurface>;

constexpr SurfaceAttribute kUnderlay = kInVideoMemory | V_UNDERLAY;
constexpr sim::FaultSchedule kForEver = {0, sim::FaultSchedule::kForEver};

/// How long a call on another thread may take to come to its wait.
constexpr std::chrono::seconds kPatience{20};

/// Watches the calls in which the threads of this program block, for the life of the object.
class ThisProgramsWaits : public sim::BlockedThreads {
public:
    ThisProgramsWaits() : BlockedThreads({GetModuleHandleW(nullptr)}) {}

    /// The call has come to a wait and has not returned from it.
    template <typename Result>
    bool KeepsWaiting(const sim::WatchedCall<Result>& call) const {
        return BlockedThreads::KeepsWaiting(call, kPatience);
    }
};

/// Makes another thread hold a surface's access lock until the end of the scope.
class HeldByAnotherThread {
public:
    explicit HeldByAnotherThread(VDirectXSurface& surface)
        : holder_([this, &inside = *surface.GetSurfaceImplementation()] {
              inside.SetLockCount(true, INFINITE);
              taken_.set_value();
              done_.get_future().wait();
              inside.SetLockCount(false, INFINITE);
          }) {
        taken_.get_future().wait();
    }
    ~HeldByAnotherThread() { done_.set_value(); }

private:
    std::promise<void> taken_;
    std::promise<void> done_;
    std::jthread holder_;
};

/// A display object on the real DirectDraw. The test fails when a DirectDraw surface outlives it.
class DirectDrawTest : public DisplayTest {
protected:
    ~DirectDrawTest() override {
        display_.reset();
        EXPECT_EQ(sim::LiveDDrawSurfaces(), 0);
    }

    DisplayStatus TryOpen(DirectXVersion level = DirectXVersion::DirectDraw7) {
        // Made without a version first, so that the creation's answer shows.
        display_.reset();
        DirectXConfig::Release();
        DirectXConfig::SetRequestedVersion(0);
        display_ = std::make_unique<VDirectXObject>(0, nullptr, L"Display", &kBoardAdapter, false);
        DirectXConfig::Release();
        DirectXConfig::SetRequestedVersion(7);
        const DisplayStatus status = display_->CreateImplementation(&kBoardAdapter, false);
        return level == DirectXVersion::DirectDraw7 || Failed(status) ? status : Lower(level);
    }

    /// The configuration never chooses a level below 7. Such a level takes the place of the one that the object
    /// made, and makes itself ready as the object would: its capabilities, its primary surface and its formats. The
    /// object's channels to the display driver stay closed.
    DisplayStatus Lower(DirectXVersion level) const {
        display_->DeleteImplementation();
        display_->ElementImplementation(CreateObjectImplementation(level, *display_, &kBoardAdapter, false));
        if (!display_->Valid())
            return display_->GetStatus();
        if (const auto status = display_->GetCaps().CreateImplementation(*display_); Failed(status))
            return status;
        DisplayStatus status = Object().CreatePrimarySurface();
        if (!Failed(status))
            status = Object().ComputeUnderlayFormats();
        return Failed(status) ? status : Object().CheckSupportOfVideoMono8();
    }

    void Open(DirectXVersion level = DirectXVersion::DirectDraw7) {
        ASSERT_EQ(TryOpen(level), DisplayStatus::Ok);
        sim::ClearDDrawLog();
    }

    VDDrawBaseObject& Object() const { return static_cast<VDDrawBaseObject&>(*display_->GetImplementation()); }
    const VDirectXCapsImplementation& Caps() const { return *display_->GetCaps().GetCapsImplementation(); }
    static VDDrawBaseSurface& Inside(const Surface& surface) { return *VDDrawBaseSurface::Of(surface.get()); }

    Surface Make(SurfaceAttribute attribute, std::int64_t width = 16, std::int64_t height = 8) const {
        return std::make_unique<VDirectXSurface>(display_.get(), width, height, 8, attribute);
    }

    Surface MakeFilled(SurfaceAttribute attribute, std::uint64_t color) const {
        Surface surface = Make(attribute);
        EXPECT_EQ(Clear(*surface, color), DisplayStatus::Ok);
        return surface;
    }

    DisplayStatus Clear(VDirectXSurface& surface, std::uint64_t color, std::optional<DisplayRect> rect = {}) const {
        return Object().Clear(surface, color, PointerOrNull(rect), false);
    }

    DisplayStatus Copy(VDirectXSurface& source, VDirectXSurface& destination, std::optional<DisplayRect> from = {},
                       std::optional<DisplayRect> to = {}, const CopyOptions& options = {}) const {
        return Object().Copy(source, destination, PointerOrNull(from), PointerOrNull(to), options);
    }

    /// A pixel as it lies in memory, without the bits that carry nothing.
    static std::uint32_t Pixel(VDirectXSurface& surface, std::int64_t x, std::int64_t y) {
        auto& inside = *surface.GetSurfaceImplementation();
        std::uint32_t value = 0;
        if (Failed(inside.Lock(nullptr, lock_flag::kReadOnly))) {
            ADD_FAILURE() << "The surface cannot be locked.";
            return value;
        }
        std::memcpy(&value, Bytes(surface) + inside.GetOffset(x, y), surface.GetSizeBit() / 8);
        inside.Unlock();
        return value & (LayoutOf(surface.GetFormat()) == V_RGB15 ? 0x7FFF : 0xFFFFFF);
    }

    /// The surface as text, a line for each row: R, G and B for those colours, "." for black and "?" for all else.
    static std::string Picture(VDirectXSurface& surface) {
        const std::map<std::uint32_t, char> letters = {{0, '.'}, {0xFF0000, 'R'}, {0xFF00, 'G'}, {0xFF, 'B'}};
        std::string picture;
        for (std::int64_t y = 0; y < surface.GetSizeY(); ++y) {
            for (std::int64_t x = 0; x < surface.GetSizeX(); ++x) {
                const auto letter = letters.find(Pixel(surface, x, y));
                picture += letter != letters.end() ? letter->second : '?';
            }
            picture += '\n';
        }
        return picture;
    }

    static std::uint8_t* Bytes(const VDirectXSurface& surface) {
        return reinterpret_cast<std::uint8_t*>(surface.GetSurfaceAddress());
    }

    static sim::DDrawLogEntry Last(DDrawCall call) {
        const auto log = sim::DDrawLog(call);
        EXPECT_FALSE(log.empty());
        return log.empty() ? sim::DDrawLogEntry{call} : log.back();
    }

    std::unique_ptr<VDirectXObject> display_;
};

/// With a DirectDraw 7 object open.
class DirectDraw7Test : public DirectDrawTest {
protected:
    void SetUp() override { Open(); }
};

} // namespace test
