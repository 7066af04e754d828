/*
 * Checks the private channel to the board's driver, which carries fixed-layout records for grab
 * surfaces, transfers and imaging. The display object owns a board service and an imaging service;
 * a request travels as a small blit on the channel's own surface, and the answer is read under a
 * lock. The tests make those DirectDraw calls fail or change the record sizes the driver reports,
 * then compare the statuses and the words found in the logged records. Record sizes are taken up
 * when the object is opened, so the adapter must be set before that.
 */
#include "display/vyxdx/head/vbrv0service.h"
#include "sim/board/physicalmemory.h"
#include "tests/display/directdrawfixture.h"

namespace test {
namespace {

using enum DisplayStatus;
using sim::ServiceFault;
using sim::ServiceRequest;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::uint32_t kBgr32Format = 0x8000000C;

class Service : public DirectDraw7Test {
protected:
    // Needs a board service that opened; it dereferences the pointers without a test.
    VBrv0ServiceImplementation& Board() const { return *display_->GetBoardService()->GetServiceImplementation(); }
    VBrv0ServiceImplementation& Imaging() const { return *display_->GetImagingService()->GetServiceImplementation(); }

    // The tests also rely on the service log starting empty after this call, since they compare
    // whole sequences of records.
    void ReopenWithRecordSizes(std::uint32_t board, std::uint32_t imaging) {
        sim::ResetAdapter();
        sim::SetAdapterSettings({.boardRecordSize = board, .imagingRecordSize = imaging});
        Open();
    }

    /// The word at an offset of each record that has reached the driver.
    static std::vector<std::uint32_t> WordsAt(std::size_t offset) {
        std::vector<std::uint32_t> words;
        for (const auto& entry : sim::ServiceLog())
            words.push_back(entry.At(offset));
        return words;
    }

    static std::vector<std::uint32_t> LastRecordAt(std::initializer_list<std::size_t> offsets) {
        // Takes a copy, so the record does not depend on the log's lifetime. At least one record
        // must have been logged, as back() on an empty log is undefined.
        const auto entry = sim::ServiceLog().back();
        std::vector<std::uint32_t> words;
        for (const std::size_t offset : offsets)
            words.push_back(entry.At(offset));
        return words;
    }
};

TEST_F(Service, AllocatesAGrabSurfaceInTheBoardsMemory) {
    std::uint64_t handle = 0;
    std::uint64_t physical = 0;
    std::uint64_t address = 0;
    std::uint32_t pitch = 0;
    ASSERT_EQ(display_->Brv0CreateSurface(736, 576, kBgr32Format, &handle), Ok);
    EXPECT_EQ(Last(DDrawCall::Blt).rect, (RECT{0, 0, 1, 1}));
    EXPECT_EQ(display_->Brv0LockSurface(handle), Ok);
    EXPECT_EQ(display_->Brv0GetPhysicalAddress(handle, &physical), Ok);
    EXPECT_EQ(display_->Brv0GetVirtualAddress(handle, &address), Ok);
    EXPECT_EQ(display_->Brv0UnlockSurface(handle), Ok);
    EXPECT_EQ(Board().GetSurfacePitch(handle, &pitch), Ok);
    // 736 pixels of 4 bytes make 2944 bytes, without padding at the end of a row.
    EXPECT_EQ(pitch, 736u * 4);

    // The physical address is an offset into the board's memory, so the base is added before
    // mapping. The mapping must then agree with the virtual address that the service gave.
    auto* memory = static_cast<std::uint8_t*>(sim::MapPhysical(sim::BoardMemoryBase(0) + physical, pitch * 576));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory), address);
    memory[5] = 0xFF;
    EXPECT_EQ(Board().ResetSurface(handle), Ok);
    EXPECT_EQ(memory[5], 0);

    // Another board closes meanwhile.
    DirectXConfig::Release();
    DisplayTracer::ReleaseHookTable();
    // The open object must still get its request through after the shared tables are released, or
    // the surface would stay allocated in the board's memory.
    EXPECT_EQ(display_->Brv0DeleteSurface(handle), Ok);
    EXPECT_THAT(sim::LiveServiceSurfaces(), IsEmpty());
}

TEST_F(Service, AFailedRequestLeavesZero) {
    // Starts with all bits set, so that a 0 afterwards proves the call wrote it.
    std::uint64_t answer = ~0ull;
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, nullptr), InvalidArgument);
    EXPECT_EQ(display_->Brv0LockSurface(0), NoObject);
    EXPECT_EQ(display_->Brv0GetPhysicalAddress(0, &answer), NoObject);
    EXPECT_EQ(answer, 0u);
    // A null pointer and a zero handle are turned down before a record is sent.
    EXPECT_THAT(sim::ServiceLog(), IsEmpty());

    answer = ~0ull;
    sim::FailServiceRequest(ServiceRequest::Create, ServiceFault::CallFails);
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, &answer), DisplayStatus::Failed);
    EXPECT_EQ(answer, 0u);
}

TEST_F(Service, TheDriversRecordSizeDecidesWhatIsServed) {
    Brv0KernelApi words{};
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), Ok);
    EXPECT_EQ(words, sim::GetAdapterSettings().kernelApi);
    EXPECT_EQ(Caps().GetServiceFeatures(), 0x6Fu);

    ReopenWithRecordSizes(120, 88);
    EXPECT_EQ(display_->Brv0GetKernelApi(&words), NotAvailable);
    // The words were filled by the successful call above, so this shows that a refused call clears
    // them.
    EXPECT_EQ(words, Brv0KernelApi{});
    EXPECT_EQ(Caps().GetServiceFeatures(), 0x1u);

    const TraceRecorder trace;
    std::uint64_t handle = 1;
    ReopenWithRecordSizes(100, 104);
    EXPECT_TRUE(trace.Saw(L"Unknown Tarvik brv0 data struct size"));
    EXPECT_TRUE(trace.Saw(L"Invalid data version used"));
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, &handle), Ok);
    // With record sizes it does not know, the service answers Ok but hands out no surface. A
    // caller has to look at the handle as well as the status.
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(Caps().GetServiceFeatures(), 0xFu);

    ChangeAdapter([](auto& adapter) { adapter.driverVersion = {1, 4, 1, 1}; });
    Open();
    EXPECT_EQ(Caps().GetServiceFeatures(), 0x3u);
}

TEST_F(Service, IsNotAvailableWhenTheDriverOrASettingSaysNo) {
    ReopenWithRecordSizes(0, 128);
    // Handle 1 is used because 0 would be refused as NoObject whatever the driver offers.
    EXPECT_EQ(display_->Brv0LockSurface(1), NotAvailable);

    ReopenWithRecordSizes(168, 128);
    // This setting works on an object that is already open, while the one for the imaging service
    // is followed by a new Open.
    Configure(L"Brv0Service", 0);
    EXPECT_EQ(display_->Brv0LockSurface(1), NotAvailable);

    Configure(L"UseBrv0ImagingService", 0);
    Open();
    EXPECT_EQ(display_->GetImagingService(), nullptr);
}

TEST_F(Service, AChannelThatCannotOpenSaysWhy) {
    const auto open = [&](Brv0Interface number = Brv0Interface::Board) {
        // The channel lives only for this call, so each question opens a new one and meets the
        // failure set just before.
        const VBrv0Service service(display_.get(), number);
        EXPECT_FALSE(service.Valid());
        return service.GetStatus();
    };
    sim::FailDDrawCall(DDrawCall::CreateSurface, DDERR_UNSUPPORTEDMODE);
    EXPECT_EQ(open(), WrongMode);
    sim::FailDDrawCall(DDrawCall::Lock, DDERR_SURFACELOST);
    EXPECT_EQ(open(), Lost);
    // Opening locks the channel surface twice, and this lets the first lock pass. The second one,
    // which fetches the driver's answer, fails.
    sim::FailDDrawCall(DDrawCall::Lock, E_FAIL, {1});
    EXPECT_EQ(open(), LockFailed);

    const TraceRecorder trace;
    EXPECT_EQ(open(Brv0Interface{2}), CreationFailed);
    EXPECT_TRUE(trace.Saw(L"Unknown Brv0 GUID asked"));
    ChangeAdapter([](auto& adapter) { adapter.driverStatus = 1; });
    EXPECT_EQ(open(), CreationFailed);

    display_->Invalidate();
    // Not valid and yet Ok: on an invalidated display object no channel is opened, and that is not
    // reported as an error.
    EXPECT_EQ(open(), Ok);
    EXPECT_EQ(VBrv0Service(nullptr, Brv0Interface::Board).GetImplementation(), nullptr);
}

TEST_F(Service, TheDriversAnswerIsReadWhereTheSecondLockShowsIt) {
    // The surface memory shows up at another address on the second lock. A pointer kept from the
    // first lock would miss the answer, and the handle would stay 0.
    ChangeAdapter([](auto& adapter) { adapter.channelMemoryMoves = true; });
    Open();
    ASSERT_NE(display_->GetImagingService(), nullptr);
    std::uint64_t handle = 0;
    EXPECT_EQ(display_->Brv0CreateSurface(8, 8, kBgr32Format, &handle), Ok);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(display_->Brv0DeleteSurface(handle), Ok);
}

TEST_F(Service, ATransferNamesTheOtherSurfaceFirst) {
    const Surface surface = Make(kInVideoMemory | kBgr32);
    IDirectDrawSurface* other = Inside(surface).GetDDrawSurface();
    const auto from = DisplayRect::At(3, 4, 10, 5);
    const auto to = DisplayRect::At(1, 2, 6, 7);

    EXPECT_EQ(Board().TransferFromSurface(other, from, 0x11, to), Ok);
    EXPECT_EQ(sim::ServiceLog().front().otherSurface, other);
    // Rectangles are sent as edges, not sizes: 3 + 10 gives 13 on the right and 4 + 5 gives 9 at
    // the bottom.
    EXPECT_THAT(LastRecordAt({72, 76, 80, 84, 88, 100, 104, 116}), ElementsAre(3, 4, 13, 9, 1, 9, 1, 9));
    EXPECT_EQ(Board().TransferToSurface(0x22, from, other, to), Ok);
    sim::FailServiceRequest(ServiceRequest::SetUpSource, ServiceFault::CallFails);
    EXPECT_EQ(Board().TransferFromSurface(other, from, 0x11, to), DisplayStatus::Failed);

    // Each transfer sends a set-up record, 64 for a source or 128 for a destination, and then the
    // transfer itself, 512. The last 64 stands alone because a failed set-up stops the transfer.
    EXPECT_THAT(WordsAt(0), ElementsAre(64, 512, 128, 512, 64));
    EXPECT_THAT(WordsAt(56), ElementsAre(0, 0, 0x22, 0x22, 0));
    EXPECT_THAT(WordsAt(64), ElementsAre(0, 0x11, 0, 0, 0));
}

TEST_F(Service, SendsTheImagingRequestsInTheDriversLayout) {
    // The operation word sits at offset 68 in records of 128 bytes and at 64 in those of 80.
    for (const auto& [size, operationOffset] : {std::pair(128u, 68u), std::pair(80u, 64u)}) {
        ReopenWithRecordSizes(168, size);
        const Surface surface = Make(kInVideoMemory | kBgr32);
        EXPECT_EQ(Imaging().ImagingAttachSurface(*surface), Ok);
        EXPECT_EQ(Imaging().ImagingDetachSurface(*surface), Ok);
        EXPECT_EQ(Imaging().ImagingRequest15(*surface), Ok);
        EXPECT_EQ(Imaging().ImagingRequest16(*surface), Ok);
        sim::FailDDrawCall(DDrawCall::Lock, DDERR_SURFACELOST);
        EXPECT_EQ(Imaging().ImagingAttachSurface(*surface), Lost);
        // Attaching and detaching send a set-up record first, the two numbered requests do not,
        // which makes six. The attachment that met a lost surface adds none.
        EXPECT_THAT(WordsAt(operationOffset), ElementsAre(0x10000, 0x200000, 0x10000, 0x400000, 0x800000, 0x1000000));
    }
}

TEST_F(Service, AnAttachmentPassesOnWhyTheSurfaceCannotBeUpdated) {
    const Surface surface = Make(kInVideoMemory | kBgr32);
    for (const auto& [result, status] : {std::pair(E_OUTOFMEMORY, OutOfMemory), {E_INVALIDARG, InvalidArgument}}) {
        // The surface is locked before anything is sent, so its error comes back and the log stays
        // empty. One failure serves one call, hence it is set again for detaching.
        sim::FailDDrawCall(DDrawCall::Lock, result);
        EXPECT_EQ(Imaging().ImagingAttachSurface(*surface), status);
        sim::FailDDrawCall(DDrawCall::Lock, result);
        EXPECT_EQ(Imaging().ImagingDetachSurface(*surface), status);
    }
    EXPECT_THAT(sim::ServiceLog(), IsEmpty());
}

TEST_F(Service, DescribesBothSidesOfAnImagingOperation) {
    const Surface video = Make(kInVideoMemory | kBgr32);
    const Surface system = Make(kInSystemMemory | kRgb16);
    const Brv0ImagingOperand buffer = {nullptr, 0x100000077, 20, 10, 80, 32, Brv0MemoryKind::NonPaged};

    EXPECT_EQ(Imaging().ImagingProcess({video.get()}, {video.get()}, 0, false), Ok);
    EXPECT_EQ(sim::ServiceLog().back().otherSurface, Inside(video).GetDDrawSurface());
    EXPECT_EQ(Imaging().ImagingProcess({system.get()}, buffer, 7, true), Ok);
    EXPECT_THAT(LastRecordAt({8, 12, 32, 36, 40, 64}), ElementsAre(0, system->GetPitch(), 16, 8, 36, 16));
    // The record has 32-bit words, so of 0x100000077 the low part 0x77 arrives at offset 24. The
    // pitch is there in bytes, 80, and in pixels, 20, at 4 bytes each.
    EXPECT_THAT(LastRecordAt({24, 28, 76, 80, 44, 72}), ElementsAre(0x77, 80, 20, 10, 20, 32));
    EXPECT_EQ(Imaging().ImagingProcess(buffer, {system.get()}, 0, true), Ok);
    // Set-up and operation alternate. With the last argument false, operation 0 is sent as 16;
    // with true, 7 and 0 go out unchanged. The third call sets up a destination, 0x20000, since
    // its surface is on that side.
    EXPECT_THAT(WordsAt(68), ElementsAre(0x10000, 16, 0x10000, 7, 0x20000, 0));

    for (const auto& [skip, status] :
         {std::pair(0, SourceSetUpFailed), {1, DestinationSetUpFailed}, {2, DisplayStatus::Failed}}) {
        // This pair takes three blits: source set-up, destination set-up and operation. The number
        // skipped picks the one that fails, and each has its own status.
        sim::FailDDrawCall(DDrawCall::Blt, E_FAIL, {skip});
        EXPECT_EQ(Imaging().ImagingProcess({video.get()}, {system.get()}, 7, true), status);
    }

    ReopenWithRecordSizes(168, 88);
    EXPECT_EQ(Imaging().ImagingProcess(buffer, buffer, 7, true), NotAvailable);
    EXPECT_THAT(sim::ServiceLog(), IsEmpty());
}

} // namespace
} // namespace test
