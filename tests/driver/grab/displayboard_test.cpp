// A board that drives a host display: its grab memory is video memory of the display driver, reached through
// Direct3D 9.

#include "driver/kernel/systemrecords.h"
#include "foundation/errors.h"
#include "sim/adapter/adapter.h"
#include "sim/board/control.h"
#include "sim/board/physicalmemory.h"
#include "tests/support/boarddisplay.h"
#include "tests/support/simulation.h"

#include <d3d9.h>

namespace test {
namespace {

using testing::IsEmpty;

ULONG CountReferences(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

class DisplayBoard : public Simulation {
protected:
    DisplayBoard() {
        sim::SetClock(sim::Clock::Unpaced);
        sim::SetBoards({{.parameters = SystemParameterBlock{.videoDeviceCount = 2}}});
        display_ = AddBoardDisplay();
    }

    IDirect3DDevice9* HostDevice() const {
        IDirect3DDevice9* device = nullptr;
        HostDisplayInquire(display_, V_DISPLAY_D3D9_DEVICE, &device);
        return device;
    }

    HostId display_ = 0;
};

TEST_F(DisplayBoard, GrabsIntoTheDisplayDriversSurfacesAndGivesThemBack) {
    IDirect3DDevice9* const device = HostDevice();
    ASSERT_NE(device, nullptr);
    const ULONG references = CountReferences(device);
    {
        const VyxSystem system = AllocSystem();
        ASSERT_TRUE(NoError()) << ErrorTexts();
        const auto open = sim::Requests<SystemOpenRecord>().back();
        EXPECT_EQ(open.hasKernelApi, 1u);
        EXPECT_EQ(open.KernelApi(), sim::GetAdapterSettings().kernelApi);

        const VyxDigitizer digitizer = AllocDigitizer(system, V_NTSC);
        ASSERT_TRUE(NoError()) << ErrorTexts();
        // The grab surface holds both video devices' fields, the second surface one device's share.
        const auto surfaces = sim::LiveServiceSurfaces();
        std::vector<std::uint32_t> heights;
        std::ranges::transform(surfaces, std::back_inserter(heights), &sim::ServiceSurface::height);
        EXPECT_THAT(heights, testing::ElementsAre(1152, 576, 48, 48));
        ASSERT_FALSE(surfaces.empty());

        const VyxBuffer buffer = AllocGrabBuffer(system, 720, 480);
        const auto* grabMemory = static_cast<const std::uint32_t*>(sim::MapPhysical(surfaces[0].busAddress));
        const std::size_t pixels = std::size_t{surfaces[0].pitch} / 4 * 480;
        ASSERT_TRUE(std::all_of(grabMemory, grabMemory + pixels, [](std::uint32_t pixel) { return pixel == 0; }));
        VdigGrab(digitizer, buffer);
        ASSERT_TRUE(NoError()) << ErrorTexts();
        EXPECT_FALSE(std::all_of(grabMemory, grabMemory + pixels, [](std::uint32_t pixel) { return pixel == 0; }))
            << "the frame lands in the grab surface";
    }
    EXPECT_THAT(sim::LiveServiceSurfaces(), IsEmpty());
    EXPECT_EQ(CountReferences(device), references) << "the host's device is only borrowed";
}

TEST_F(DisplayBoard, DoesNotOpenWithoutTheDriversService) {
    auto settings = sim::GetAdapterSettings();
    settings.boardRecordSize = 0;
    sim::SetAdapterSettings(settings);
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::DisplayDriverCommunicationFailed));
}

} // namespace
} // namespace test
