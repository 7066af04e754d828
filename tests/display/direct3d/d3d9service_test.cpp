// The display driver's board service, reached through a Direct3D 9 device.

#include "display/vyxdx/d3d9/vd3d9object.h"
#include "display/vyxdx/head/vbrv0service.h"
#include "sim/adapter/direct3d9.h"
#include "sim/board/physicalmemory.h"
#include "tests/display/direct3d/dxgifixture.h"
#include "tests/display/displayfixture.h"
#include "tests/support/boarddisplay.h"

namespace test {
namespace {

using enum DisplayStatus;
using sim::D3D9Call;
using sim::ServiceFault;
using sim::ServiceRequest;
using testing::IsEmpty;

constexpr std::uint32_t kBgr32Format = 0x8000000C;
constexpr sim::FaultSchedule kForEver = {0, sim::FaultSchedule::kForEver};

// The fixture opens one display object per test. Tests reach the service either through the calls
// of display_ or directly through Board().
class D3D9Service : public DisplayTest {
protected:
    // The board display and the requested version come before Open(), because the object is built
    // there and checked for Direct3D 9 straight away.
    D3D9Service() {
        AddBoardDisplay();
        DirectXConfig::SetRequestedVersion(9);
        Open();
    }

    // The old object goes before its successor is built; assigning alone would have both alive for
    // a moment. The checks sit here and not in the constructor because ASSERT macros need a
    // function that returns void. A failed one leaves only Open(), not its caller.
    void Open() {
        display_.reset();
        display_ = std::make_unique<VDirectXObject>(0, nullptr, L"Display", &kBoardAdapter, false);
        ASSERT_EQ(display_->GetStatus(), Ok);
        ASSERT_EQ(display_->GetVersion(), DirectXVersion::Direct3D9);
        ASSERT_NE(display_->GetBoardService(), nullptr);
    }

    // Opens again after the change, so that the object and its service are built with the new
    // record size in place.
    void ReopenWithRecordSize(std::uint32_t size) {
        ChangeAdapter([size](auto& adapter) { adapter.boardRecordSize = size; });
        Open();
    }

    // Fetched on each call, so it follows display_ through a reopen. It relies on the last check
    // of Open(), since nothing here tests for null.
    VBrv0ServiceImplementation& Board() const { return *display_->GetBoardService()->GetServiceImplementation(); }

    /// A service of its own on the same display object.
    DisplayStatus OpenAnother() const {
        // Lives only for this call, so each attempt opens a service from the start and ends it
        // before the next one.
        const VBrv0Service service(display_.get(), Brv0Interface::Board);
        EXPECT_EQ(service.Valid(), service.GetStatus() == Ok);
        return service.GetStatus();
    }

    std::unique_ptr<VDirectXObject> display_;
};

TEST_F(D3D9Service, AllocatesAGrabSurfaceInTheBoardsMemory) {
    EXPECT_EQ(Board().GetVersion(), DirectXVersion::Direct3D9);
    std::uint64_t handle = 0;
    std::uint64_t physical = 0;
    std::uint64_t address = 0;
    std::uint32_t pitch = 0;
    ASSERT_EQ(display_->Brv0CreateSurface(64, 16, kBgr32Format, &handle), Ok);
    ASSERT_NE(handle, 0u);
    // Both addresses and the pitch are asked for between lock and unlock, while the surface is
    // held.
    EXPECT_EQ(display_->Brv0LockSurface(handle), Ok);
    EXPECT_EQ(display_->Brv0GetPhysicalAddress(handle, &physical), Ok);
    EXPECT_EQ(display_->Brv0GetVirtualAddress(handle, &address), Ok);
    EXPECT_EQ(Board().GetSurfacePitch(handle, &pitch), Ok);
    EXPECT_EQ(display_->Brv0UnlockSurface(handle), Ok);
    EXPECT_EQ(pitch, 64u * 4);
    // The physical address counts from the start of the board's memory. Base plus offset, mapped,
    // must be the very address that the surface reports as its virtual one.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sim::MapPhysical(sim::BoardMemoryBase(0) + physical)), address);

    Brv0KernelApi words{};
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), Ok);
    EXPECT_EQ(words, sim::GetAdapterSettings().kernelApi);
    EXPECT_EQ(display_->Brv0DeleteSurface(handle), Ok);
    EXPECT_THAT(sim::LiveServiceSurfaces(), IsEmpty());
}

TEST_F(D3D9Service, ServesNoImagingRequests) {
    // Opening may already have sent requests, so the log is compared with its size from here and
    // not with zero.
    const auto sent = sim::ServiceLog().size();
    EXPECT_EQ(Board().ImagingRequest23(), NotAvailable);
    EXPECT_EQ(Board().ImagingRequest14(1, 2), NotAvailable);
    EXPECT_EQ(Board().ImagingProcess({}, {}, 0, false), NotAvailable);
    EXPECT_EQ(sim::ServiceLog().size(), sent);
    EXPECT_EQ(display_->GetImagingService(), nullptr);
}

TEST_F(D3D9Service, ATransferNamesTheOtherSurfaceByItsValue) {
    const std::uint64_t other = 0x1234'5678'9ABC;
    // A null pointer and a zero handle both count as a missing surface, whichever side of the
    // transfer they stand on.
    EXPECT_EQ(Board().TransferFromSurface(nullptr, {}, 7, {}), NoObject);
    EXPECT_EQ(Board().TransferToSurface(0, {}, const_cast<std::uint64_t*>(&other), {}), NoObject);
    EXPECT_EQ(
        Board().TransferToSurface(7, DisplayRect::At(3, 4, 10, 5), const_cast<std::uint64_t*>(&other), {1, 2, 3, 4}),
        Ok);
    const auto record = sim::ServiceLog().back();
    EXPECT_EQ(record.At(0), 512u);
    EXPECT_EQ(record.At<std::uint64_t>(56), 7u);
    // The call takes a pointer, but the record carries the 64 bits it points to.
    EXPECT_EQ(record.At<std::uint64_t>(64), other);
    // The record holds edges, not sizes: left 3, top 4, right 3 + 10 = 13, bottom 4 + 5 = 9.
    EXPECT_EQ((std::array{record.At(72), record.At(76), record.At(80), record.At(84)}),
              (std::array<std::uint32_t, 4>{3, 4, 13, 9}));
    EXPECT_EQ(record.At(104), 1u);
}

TEST_F(D3D9Service, ALostDeviceTransfersNothing) {
    IDirect3DDevice9* const device = static_cast<VD3D9Object&>(*display_->GetImplementation()).GetDevice();
    std::uint64_t other = 0x1234;
    const auto sent = sim::ServiceLog().size();
    for (const HRESULT loss : {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET}) {
        // Armed before each transfer, because a fault is used up by the call it meets; the last
        // transfer below succeeds without any disarming.
        ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(device, loss);
        EXPECT_EQ(Board().TransferFromSurface(&other, {}, 7, {}), Lost);
        // The loss is told before the missing surfaces.
        ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(device, loss);
        EXPECT_EQ(Board().TransferToSurface(0, {}, nullptr, {}), Lost);
    }
    EXPECT_EQ(sim::ServiceLog().size(), sent);
    EXPECT_EQ(Board().TransferFromSurface(&other, {}, 7, {}), Ok);
}

TEST_F(D3D9Service, AChannelThatCannotOpenSaysWhy) {
    // Each failure strikes another step of opening and has its own status. The failed calls pass
    // by themselves, while the hidden memory and the driver status last until they are taken back.
    sim::FailD3D9Call(D3D9Call::CreateOffscreenPlainSurface, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(OpenAnother(), CreationFailed);
    sim::FailD3D9Call(D3D9Call::LockRect, D3DERR_INVALIDCALL);
    EXPECT_EQ(OpenAnother(), LockFailed);
    sim::HideChannelMemory(true);
    EXPECT_EQ(OpenAnother(), NotSetUp);
    sim::HideChannelMemory(false);
    ChangeAdapter([](auto& adapter) { adapter.driverStatus = 1; });
    EXPECT_EQ(OpenAnother(), CreationFailed);
    ChangeAdapter([](auto& adapter) { adapter.driverStatus = 0; });
    EXPECT_EQ(OpenAnother(), Ok);

    // Starts at 1, so that the zero afterwards shows that the failed call cleared it.
    std::uint64_t handle = 1;
    sim::FailServiceRequest(ServiceRequest::Create, ServiceFault::CallFails);
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, &handle), Failed);
    EXPECT_EQ(handle, 0u);
}

TEST_F(D3D9Service, AKernelInterfaceThatDoesNotComeEndsAfterFiveSecondsWithTheChannelOpen) {
    // At half a second a step, the five seconds make 5 / 0.5 = 10 steps, which is the least number
    // of requests accepted below.
    sim::StepHostTimer(0.5);
    sim::FailServiceRequest(ServiceRequest::KernelApi, ServiceFault::NoAnswer, kForEver);
    Brv0KernelApi words{};
    // Filled with ones first, or the zeros expected after the failure would prove nothing.
    words.fill(1);
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), Failed);
    EXPECT_EQ(words, Brv0KernelApi{});
    const auto asked = std::ranges::count_if(
        sim::ServiceLog(), [](const auto& entry) { return entry.At(0) == static_cast<std::uint32_t>(1024); });
    EXPECT_GE(asked, 10);

    // The channel was opened anew after the last refusal too.
    std::uint64_t handle = 0;
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, &handle), Ok);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(display_->Brv0DeleteSurface(handle), Ok);

    // A driver that answers late is waited for.
    sim::FailServiceRequest(ServiceRequest::KernelApi, ServiceFault::NoAnswer, {0, 2});
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), Ok);
    EXPECT_EQ(words, sim::GetAdapterSettings().kernelApi);
}

TEST_F(D3D9Service, AnEarlyDriverHasNoKernelInterface) {
    ReopenWithRecordSize(120);
    const auto sent = sim::ServiceLog().size();
    Brv0KernelApi words{};
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), NotAvailable);
    // The null pointer is refused as such even where the interface is not available, so the
    // argument is judged first.
    EXPECT_EQ(display_->Brv0GetKernelApi(nullptr), InvalidArgument);
    EXPECT_EQ(sim::ServiceLog().size(), sent);
}

} // namespace
} // namespace test
