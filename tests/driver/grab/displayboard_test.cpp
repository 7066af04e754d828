// A board that drives a host display: its grab memory is video memory of the display driver, reached through
// Direct3D 9.

#include "driver/kernel/systemrecords.h"
#include "foundation/errors.h"
#include "sim/adapter/adapter.h"
#include "sim/adapter/adapterlist.h"
#include "sim/board/control.h"
#include "sim/board/physicalmemory.h"
#include "tests/driver/grab/grabfixture.h"
#include "tests/support/boarddisplay.h"
#include "tests/support/handlebaseline.h"
#include "tests/support/simulation.h"

#include <d3d9.h>
#include <wrl/client.h>

namespace test {
namespace {

using testing::IsEmpty;

// Release returns the count after its own decrement, so the result is the count as it was before
// the call.
ULONG CountReferences(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

std::vector<sim::LiveHostObject> HostImages() {
    std::vector<sim::LiveHostObject> images;
    std::ranges::copy_if(sim::LiveHostObjects(), std::back_inserter(images),
                         [](const sim::LiveHostObject& object) { return object.type == V_IMAGE; });
    return images;
}

bool IsLive(HostId object) {
    return std::ranges::any_of(sim::LiveHostObjects(), [&](const auto& live) { return live.id == object; });
}

// Host hook that counts its calls in the int whose address was given as user data. That int has to
// live until the hooked object is freed.
std::int64_t CountFree(std::int64_t, HostId, void* count) {
    ++*static_cast<int*>(count);
    return 0;
}

class DisplayBoard : public Simulation {
protected:
    // The board is configured before its display is added, both ahead of the first AllocSystem in
    // a test. The two video devices are why the buffers and surface heights below come in pairs or
    // double sizes.
    DisplayBoard() {
        sim::SetClock(sim::Clock::Unpaced);
        sim::SetBoards({{.parameters = SystemParameterBlock{.videoDeviceCount = 2}}});
        display_ = AddBoardDisplay();
    }

    // The inquiry writes the pointer straight into the ComPtr, which releases it when it goes out
    // of scope. The result stays null if nothing is written, so callers check it.
    Microsoft::WRL::ComPtr<IDirect3DDevice9> HostDevice() const {
        Microsoft::WRL::ComPtr<IDirect3DDevice9> device;
        HostDisplayInquire(display_, V_DISPLAY_D3D9_DEVICE, device.GetAddressOf());
        return device;
    }

    HostId display_ = 0;
};

TEST_F(DisplayBoard, GrabsIntoTheDisplayDriversSurfacesAndGivesThemBack) {
    const Microsoft::WRL::ComPtr<IDirect3DDevice9> device = HostDevice();
    ASSERT_NE(device, nullptr);
    // The count includes the reference held by the local device pointer, which lives to the end of
    // the test and so is part of both measurements.
    const ULONG references = CountReferences(device.Get());
    // The first system loads what stays loaded.
    AllocSystem();
    const HandleBaseline handles = TakeHandleBaseline();
    // These three are declared outside the inner block because they are read after the system is
    // gone, and the free hook writes to the counter while the block is being left.
    HostId adapterSystem = 0;
    std::vector<HostId> hostBuffers;
    int adapterSystemFrees = 0;
    {
        // Declared first in the block, the system is destroyed last, after the buffer and the
        // digitizer made from it.
        const VyxSystem system = AllocSystem();
        ASSERT_TRUE(NoError()) << ErrorTexts();
        const auto open = sim::Requests<SystemOpenRecord>().back();
        // The board driver is handed the kernel interface of the display driver when the system is
        // opened, and it must be the same one that the simulated adapter reports.
        EXPECT_EQ(open.hasKernelApi, 1u);
        EXPECT_EQ(open.KernelApi(), sim::GetAdapterSettings().kernelApi);

        const VyxDigitizer digitizer = AllocDigitizer(system, V_NTSC);
        ASSERT_TRUE(NoError()) << ErrorTexts();
        // Each video device has a host buffer beside the surfaces, in the host system of the board's display adapter.
        // Its 486 lines are two fields of 243, the first padded to a multiple of 64.
        const std::vector<sim::LiveHostObject> images = HostImages();
        ASSERT_EQ(images.size(), 2u);
        adapterSystem = images[0].ownerSystem;
        EXPECT_EQ(images[1].ownerSystem, adapterSystem);
        // The host system was made for the display adapter of this board, so both sides must name
        // the same adapter number.
        EXPECT_EQ(HostSystemInquire(adapterSystem, V_NUMBER, nullptr), VsysInquire(system, V_ADAPTER_INDEX));
        EXPECT_EQ(VsysInquire(system, V_OWNED_HOST_SYSTEM), adapterSystem) << "the host knows it as the adapter's";
        for (const sim::LiveHostObject& image : images) {
            // A field of 243 lines rounds up to 256, the second follows unpadded, 499 lines in
            // all.
            EXPECT_EQ(HostBufferInquire(image.id, V_SIZE_Y, nullptr), 256 + 243);
            hostBuffers.push_back(image.id);
        }
        // The grab surface holds both video devices' fields, the second surface one device's share.
        const auto surfaces = sim::LiveServiceSurfaces();
        std::vector<std::uint32_t> heights;
        std::ranges::transform(surfaces, std::back_inserter(heights), &sim::ServiceSurface::height);
        // 1152 is twice the 576 lines of one device's share.
        EXPECT_THAT(heights, testing::ElementsAre(1152, 576, 48, 48));
        ASSERT_FALSE(surfaces.empty());

        const VyxBuffer buffer = AllocGrabBuffer(system, 720, 480);
        auto* const grabMemory = static_cast<std::uint32_t*>(sim::MapPhysical(surfaces[0].busAddress));
        // The pitch is in bytes and a pixel takes four, so this counts whole rows, padding
        // included, for 480 lines.
        const std::size_t pixels = std::size_t{surfaces[0].pitch} / 4 * 480;
        // Board memory outlives the system, so a frame of an earlier run may still be there.
        std::fill(grabMemory, grabMemory + pixels, 0);
        VdigGrab(digitizer, buffer);
        ASSERT_TRUE(NoError()) << ErrorTexts();
        // One pixel that is not zero is enough, since the area was cleared just before the grab.
        EXPECT_FALSE(std::all_of(grabMemory, grabMemory + pixels, [](std::uint32_t pixel) { return pixel == 0; }))
            << "the frame lands in the grab surface";
        // The picture has 486 lines and the buffer 480. Shows walks the buffer's pixels, so the
        // last six lines are not compared.
        EXPECT_TRUE(Shows(buffer, ThroughYuv(Pattern(720, 486, 0))));

        // Hooked as the last step in the block, so the counter sees the free that happens when the
        // system goes out of scope.
        HostObjectHookFunction(adapterSystem, V_OBJECT_FREE, CountFree, &adapterSystemFrees);
    }
    EXPECT_EQ(adapterSystemFrees, 1) << "the adapter's host system is released with the board system";
    // A second free of the same host system would leave an error pending here.
    EXPECT_EQ(sim::PendingHostError().code, 0) << "and not freed again";
    EXPECT_FALSE(std::ranges::any_of(hostBuffers, IsLive));
    EXPECT_THAT(sim::LiveServiceSurfaces(), IsEmpty());
    EXPECT_EQ(CountReferences(device.Get()), references) << "every reference lent with the device comes back";
    EXPECT_TRUE(HoldsTheHandlesOf(handles));
}

TEST_F(DisplayBoard, DoesNotOpenWithoutTheDriversService) {
    auto settings = sim::GetAdapterSettings();
    // A record size of zero stands for a display driver that does not offer its service to the
    // board.
    settings.boardRecordSize = 0;
    sim::SetAdapterSettings(settings);
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::DisplayDriverCommunicationFailed));
    EXPECT_THAT(sim::Requests<SystemOpenRecord>(), IsEmpty()) << "the board is not opened without the kernel words";
}

TEST_F(DisplayBoard, DoesNotOpenWhenDirect3DListsNoAdapterForItsDisplay) {
    // An empty list, a list that is too long and a list with an unreadable entry must all end in
    // the same error.
    const sim::AdapterList lists[] = {
        {.count = 0},
        {.count = 65},
        // Behind an adapter that cannot be read, the others would not have the indices of their displays.
        {.count = 2, .unidentified = 0},
    };
    // Taken once before the loop, so objects left behind by one failed attempt would also show in
    // the later rounds.
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    for (const sim::AdapterList& list : lists) {
        sim::SetAdapterList(list);
        EXPECT_FALSE(AllocSystem()) << list.count;
        EXPECT_TRUE(FailedWith(errors::DirectXObjectAllocFailed)) << list.count;
        // The log is not cleared between the rounds, so being empty here covers the earlier
        // attempts too.
        EXPECT_THAT(sim::Requests<SystemOpenRecord>(), IsEmpty()) << list.count;
        EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects) << list.count;
    }
}

TEST_F(DisplayBoard, DoesNotOpenWithoutAHostSystemForItsAdapter) {
    const std::size_t hostObjects = sim::LiveHostObjects().size();
    // The first is the board's own.
    sim::FailHostAllocation(2, V_SYSTEM);
    // The first host system has been made by the time the second fails, so the failing open has to
    // free it again. The object count at the end checks this.
    EXPECT_FALSE(AllocSystem());
    EXPECT_TRUE(FailedWith(errors::InsufficientHostMemory));
    EXPECT_THAT(sim::Requests<SystemOpenRecord>(), IsEmpty());
    EXPECT_EQ(sim::LiveHostObjects().size(), hostObjects);
}

} // namespace
} // namespace test
