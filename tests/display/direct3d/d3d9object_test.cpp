/*
 * Checks how the Direct3D 9 entry obtains its interface and makes devices, and how the display
 * object above it opens, borrows, resets, restores and gives up a device. Settings and faults come
 * first and a new entry or object is made after them, because they take effect while it is being
 * made. Errors come from faults laid over single Direct3D calls or library exports: a test arms
 * one, makes the call and compares the status. Reference counts of the device, together with the
 * controls that the simulated host records, then show who gave the device back.
 */
#include "foundation/cregistrykey.h"
#include "host/calls.h"
#include "sim/adapter/direct3d9.h"
#include "tests/display/direct3d/d3d9fixture.h"
#include "tests/display/direct3d/dxgifixture.h"
#include "tests/display/direct3d/faultylibraries.h"
#include "tests/display/direct3d/hostcontrols.h"

#include <dxerr9.h>

namespace test {
namespace {

using enum DisplayStatus;
using testing::ElementsAre;
using testing::IsEmpty;

// Differs from the board's identity, so a display opened with it has no claim to the device that
// the host lends. The last number, 4096, is the pitch that an object opened with this identity
// reports.
constexpr AdapterIdentity kOtherAdapter = {0x10DE, 0x1234, 0x5678, 1, 4096};

/// How many trace records describe this Direct3D error.
std::size_t TracedErrors(std::size_t first, HRESULT result) {
    // The trace holds encoded bytes, each widened to one wide character. Taking them as unsigned
    // char matters: a byte of 0xE9 must become 0x00E9, while a signed one would be extended to
    // 0xFFE9 and match nothing.
    std::wstring field = L";";
    for (const unsigned char byte : EncodeTraceText(CVYXString(DXGetErrorDescription9A(result)).c_str()))
        field += byte;
    // The caller notes the length of the log before the call under test and passes it as `first`,
    // so records of earlier calls are dropped from the count.
    const auto log = sim::HostTraceLog();
    return std::ranges::count_if(log | std::views::drop(first), [&](const auto& entry) {
        // The description has to fill its field to the end. A record that goes on with ";abc def"
        // is not counted for ";abc", but ";abc;more" is.
        return entry.text == field || entry.text.starts_with(field + L';');
    });
}

/// A device that the host's first display lends, as the host of a board's display does. Like any COM answer, each
/// one carries a reference of its own.
class LentDevice {
public:
    // Makes a small windowed device through the given entry and lets the first host display answer
    // inquiries with it. The entry decides the kind of device: one without the extended interface
    // lends a plain device. The answer reads `device_` through `this`, so inquiries must come
    // while this object lives and stays in place.
    explicit LentDevice(const VD3D9Base& base = *VD3D9Base::Instance()) {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.Windowed = TRUE;
        EXPECT_EQ(base.CreateDevice(0, device_.GetAddressOf(), parameters), Ok);
        const HostId display = sim::AddHostDisplay(0);
        EXPECT_EQ(display, V_FIRST_DISPLAY);
        sim::OverrideHostInquire(display, V_DISPLAY_D3D9_DEVICE, [this](void* result) {
            // `CopyTo` adds a reference for the receiver, so whoever gets the device has one to
            // give back, and the count shows whether it did.
            device_.CopyTo(static_cast<IDirect3DDevice9**>(result));
            return 0;
        });
    }

    IDirect3DDevice9* Get() const { return device_.Get(); }

private:
    ComPtr<IDirect3DDevice9> device_;
};

/// The Direct3D 9 entry as the settings make it.
class D3D9Entry : public D3D9Test {
protected:
    // Each caller takes a new copy, because `CreateDevice` gets the parameters by reference and
    // writes into them, the device window for one.
    static D3DPRESENT_PARAMETERS Windowed() {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.Windowed = TRUE;
        return parameters;
    }

    /// An entry made anew, after the settings changed.
    static std::shared_ptr<const VD3D9Base> Fresh() {
        // Both shared objects have to go, the settings first: an entry made while the old settings
        // object was still there would not see what the test has just written. An earlier entry
        // that a test still holds by its shared pointer lives on.
        CRegistryControls::DestroyInstance();
        VD3D9Base::ReleaseInstance();
        return VD3D9Base::Instance();
    }
};

TEST_F(D3D9Entry, TheBoardsKeyDemandsTheExtendedInterface) {
    // The installed board leaves its key; without it, the setting decides.
    const std::wstring boardsKey = kBoardKey + L"\\DirureRA";
    // Whether the board's key exists overrides the setting, so the test must not go on if the key
    // could not be removed.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, boardsKey.c_str()), ERROR_SUCCESS);
    WriteSetting(L"DirectX", L"UseDirect3D9ExWhenAvailable", 0);
    const auto plain = Fresh();
    ASSERT_NE(plain->GetDirect3D(), nullptr);
    EXPECT_EQ(plain->GetDirect3DEx(), nullptr);

    // Opening the key with `true` makes it again. The setting is still 0, so only the key can
    // account for the extended interface of the next entry.
    ASSERT_TRUE(CRegistryKey(RegistryRoot::ImagingBoard, L"DirureRA", true).IsOpen());
    EXPECT_NE(Fresh()->GetDirect3DEx(), nullptr);
}

TEST_F(D3D9Entry, SettingsChooseTheCreationFlags) {
    WriteSetting(L"GPU", L"FpuPreserve", 1);
    WriteSetting(L"GPU", L"VertexProcessing", 5);
    ComPtr<IDirect3DDevice9> device;
    D3DPRESENT_PARAMETERS parameters = Windowed();
    // The entry is made after both settings are written; one made earlier would create the device
    // with the flags it had before.
    ASSERT_EQ(Fresh()->CreateDevice(0, device.GetAddressOf(), parameters), Ok);
    D3DDEVICE_CREATION_PARAMETERS creation{};
    ASSERT_EQ(device->GetCreationParameters(&creation), S_OK);
    // The whole value is compared, so a flag too many fails as well. The 5 is answered by mixed
    // vertex processing, and the multithreaded flag is there without a setting from this test.
    EXPECT_EQ(creation.BehaviorFlags,
              DWORD{D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE | D3DCREATE_MIXED_VERTEXPROCESSING});
}

TEST_F(D3D9Entry, AnAdapterWithoutCapsFallsBackToTheReferenceDevice) {
    // Shows the usual answer first, so that the reference type below can only come from the failed
    // read of the caps.
    EXPECT_EQ(Fresh()->GetDeviceType(), D3DDEVTYPE_HAL);
    // Armed before the entry is made, because the entry reads the caps while it is being made. The
    // failure costs it the hardware type but not its status, which stays Ok.
    sim::FailD3D9Call(sim::D3D9Call::GetDeviceCaps, D3DERR_NOTAVAILABLE);
    const auto fallen = Fresh();
    EXPECT_EQ(fallen->GetStatus(), Ok);
    EXPECT_EQ(fallen->GetDeviceType(), D3DDEVTYPE_REF);
    // A type that the settings chose stays.
    WriteSetting(L"GPU", L"D3DDeviceType", D3DDEVTYPE_SW);
    // The same fault is armed anew for the next entry. It now has no effect on the type: the
    // software device comes from the setting, and the fallback leaves it alone.
    sim::FailD3D9Call(sim::D3D9Call::GetDeviceCaps, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Fresh()->GetDeviceType(), D3DDEVTYPE_SW);
}

TEST_F(D3D9Entry, AFailedCreationKeepsTheDesktopAsTheWindow) {
    constexpr UINT kNoSuchAdapter = 99;
    ComPtr<IDirect3DDevice9> device;
    D3DPRESENT_PARAMETERS parameters = Windowed();
    EXPECT_EQ(VD3D9Base::Instance()->CreateDevice(kNoSuchAdapter, device.GetAddressOf(), parameters), InvalidArgument);
    EXPECT_EQ(device, nullptr);
    // `Windowed` leaves the window null, so the desktop found here was put in by the failed call
    // itself. The caller's parameters are thus changed even when no device comes back.
    EXPECT_EQ(parameters.hDeviceWindow, GetDesktopWindow());
}

// Takes the place of `Direct3DCreate9`, which reports failure by a null pointer and gives no error
// code.
IDirect3D9* WINAPI CreateNoInterface(UINT) {
    return nullptr;
}

// Takes the place of `Direct3DCreate9Ex`. It clears the result as a failing COM call does, so the
// entry has neither an interface nor a stray pointer to go on with.
HRESULT WINAPI RefuseTheExtendedInterface(UINT, IDirect3D9Ex** direct3D) {
    *direct3D = nullptr;
    return D3DERR_NOTAVAILABLE;
}

// Walks through the steps of getting an interface in order: loading the library, finding an
// export, calling it. Each step has a status of its own, so the order of the blocks follows how
// far the entry gets.
TEST_F(D3D9Entry, TellsWhyThereIsNoInterface) {
    {
        // The libraries cannot be loaded only within this block. The entry must be made inside it,
        // while the checks after the block show that its failure outlasts the cause.
        const UnloadableLibraries nothing;
        EXPECT_EQ(Fresh()->GetStatus(), LibraryNotLoaded);
    }
    // A failed entry stays until it is released.
    EXPECT_EQ(VD3D9Base::Instance()->GetStatus(), LibraryNotLoaded);
    EXPECT_EQ(VD3D9Base::Instance()->GetDirect3D(), nullptr);
    {
        const FaultyExports neither({"Direct3DCreate9Ex", "Direct3DCreate9"});
        // An entry made directly tries everything again, whereas `Instance` would still hand out
        // the failed one from above.
        EXPECT_EQ(VD3D9Base().GetStatus(), NoEntryPoint);
    }
    {
        // With the extended export gone, the plain one is called and returns null. An export that
        // exists but yields nothing is told apart from one that is missing.
        const FaultyExports empty({"Direct3DCreate9Ex"},
                                  {{"Direct3DCreate9", FaultyExports::StandIn(CreateNoInterface)}});
        EXPECT_EQ(VD3D9Base().GetStatus(), NoInterface);
    }
    // A refused extended interface is no failure: the plain one follows.
    const FaultyExports refusing({}, {{"Direct3DCreate9Ex", FaultyExports::StandIn(RefuseTheExtendedInterface)}});
    // Both exports exist here, so the entry first asks for the extended interface, is refused, and
    // then calls the real `Direct3DCreate9`.
    const VD3D9Base plain;
    EXPECT_EQ(plain.GetStatus(), Ok);
    EXPECT_NE(plain.GetDirect3D(), nullptr);
    EXPECT_EQ(plain.GetDirect3DEx(), nullptr);
}

TEST_F(D3D9Entry, TellsWhyThereIsNoDevice) {
    const auto extended = Fresh();
    ASSERT_NE(extended->GetDirect3DEx(), nullptr);
    // The extended export is hidden only while the lambda runs. The entry keeps the plain
    // interface it got then, so it goes on working after the export is back.
    const auto plain = [] {
        const FaultyExports plainOnly({"Direct3DCreate9Ex"});
        return std::make_unique<const VD3D9Base>();
    }();
    ASSERT_NE(plain->GetDirect3D(), nullptr);
    ASSERT_EQ(plain->GetDirect3DEx(), nullptr);
    // Each fault lies over the adapter's own hook of the same call.
    const auto failNextCreation = [](const VD3D9Base& entry, HRESULT result) {
        // Arms the call that this entry will really make: `CreateDeviceEx` if it has the extended
        // interface, `CreateDevice` if not. A fault on the other call would never be met, and the
        // creation would succeed.
        if (IDirect3D9Ex* const direct3DEx = entry.GetDirect3DEx())
            ComFault<&IDirect3D9Ex::CreateDeviceEx>::Arm(direct3DEx, result);
        else
            ComFault<&IDirect3D9::CreateDevice>::Arm(entry.GetDirect3D(), result);
    };
    // Creation has its own reading of some errors. A lost device gives `LostDuringCreation` here
    // but `Lost` at a reset, and `D3DERR_NOTAVAILABLE` gives `NotAvailable` here but
    // `InvalidArgument` at a reset.
    const struct {
        HRESULT result;
        DisplayStatus status;
    } cases[] = {
        {D3DERR_OUTOFVIDEOMEMORY, OutOfMemory},
        {D3DERR_DEVICELOST, LostDuringCreation},
        {D3DERR_NOTAVAILABLE, NotAvailable},
        {D3DERR_INVALIDCALL, InvalidArgument},
        {E_FAIL, Failed},
    };
    const TraceRecorder trace;
    for (const VD3D9Base* entry : {extended.get(), plain.get()}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(testing::Message()
                         << (entry->GetDirect3DEx() ? "extended " : "plain ") << std::hex << row.result);
            // Taken just before the call, so that `TracedErrors` counts the records of this row
            // only, though the log grows over both entries and all rows.
            const std::size_t first = sim::HostTraceLog().size();
            failNextCreation(*entry, row.result);
            ComPtr<IDirect3DDevice9> device;
            D3DPRESENT_PARAMETERS parameters = Windowed();
            EXPECT_EQ(entry->CreateDevice(0, device.GetAddressOf(), parameters), row.status);
            EXPECT_EQ(device, nullptr);
            // Exactly one record: the error must not be lost, nor be told again by a second layer
            // on its way up.
            EXPECT_EQ(TracedErrors(first, row.result), 1u);
        }
        // Unarmed, the call goes on through the adapter to Direct3D.
        ComPtr<IDirect3DDevice9> device;
        // A fault serves one call, and the last row has used it up. A success here shows that the
        // entry is still usable after a series of failed creations.
        D3DPRESENT_PARAMETERS parameters = Windowed();
        EXPECT_EQ(entry->CreateDevice(0, device.GetAddressOf(), parameters), Ok);
        EXPECT_NE(device, nullptr);
    }
}

class D3D9Object : public D3D9Test {};

TEST_F(D3D9Object, DescribesTheDisplayAndTheAdapter) {
    ASSERT_EQ(TryOpen(), Ok);
    EXPECT_EQ(display_->GetVersion(), DirectXVersion::Direct3D9);
    EXPECT_EQ(Object().GetAdapter(), 0u);
    // Adapter 0 is the primary one, so its size has to agree with what Windows says of the primary
    // screen.
    EXPECT_EQ(Object().GetDisplaySizeX(), std::uint64_t(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(Object().GetDisplaySizeY(), std::uint64_t(GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(Object().GetDisplayBitsPerPixel(), 32u);
    EXPECT_TRUE(Object().IsDisplayProgressive());
    EXPECT_EQ(Object().GetDisplayPitch(), 0u);
    EXPECT_FALSE(Object().IsLost());
    EXPECT_TRUE(Object().IsCooperative());
    EXPECT_EQ(Object().GetPresentParameters().BackBufferFormat, D3DFMT_A8R8G8B8);
    // No setting asks for tear-free presentation in this test, and the interval is then immediate.
    // `SettingsChooseTheLimitsAndTheInterval` has the other case.
    EXPECT_EQ(Object().GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);

    const void* block = nullptr;
    EXPECT_EQ(Caps().GetCapsBlock(&block), Ok);
    EXPECT_EQ(static_cast<const D3DCAPS9*>(block)->MaxTextureWidth, Object().GetDeviceCaps().MaxTextureWidth);
    // Both numbers are the sizes of the Direct3D structures that the blocks are cast to. The
    // members of the identifier take 1100 bytes, and the eight-byte alignment of its driver
    // version rounds them up to 1104.
    EXPECT_EQ(Caps().GetCapsBlockSize(), 304u);
    EXPECT_EQ(Caps().GetIdentifierSize(), 1104u);
    // Binds a reference to the block that the caps hold, not to a copy. The later check of
    // `identifier.Revision` depends on this: it sees the 7 without asking again.
    const auto& identifier = *[&] {
        const void* answer = nullptr;
        Caps().GetIdentifier(&answer);
        return static_cast<const D3DADAPTER_IDENTIFIER9*>(answer);
    }();
    EXPECT_EQ(Caps().GetVendorId(), identifier.VendorId);
    EXPECT_STREQ(Caps().GetDescription().c_str(), CVYXString(identifier.Description).c_str());
    // A change goes into the copy that the identifier shows, and is traced.
    const TraceRecorder trace;
    display_->GetCaps().GetCapsImplementation()->SetRevision(7);
    EXPECT_EQ(Caps().GetRevision(), 7u);
    EXPECT_EQ(identifier.Revision, 7u);
    EXPECT_TRUE(trace.Saw(L"VD3D9Caps::SetRevision"));
    // With no limit in the settings, the largest surface is the largest texture of the device.
    EXPECT_EQ(Caps().GetMaxSurfaceSizeX(), std::int64_t{Object().GetDeviceCaps().MaxTextureWidth});
    EXPECT_EQ(Caps().GetMaxSurfaceSizeY(), std::int64_t{Object().GetDeviceCaps().MaxTextureHeight});
}

TEST_F(D3D9Object, SettingsChooseTheLimitsAndTheInterval) {
    // The limits are written before the object is opened. The width has one setting, 4096; the
    // height has two, 200 and 300, and 200 is the one that counts.
    Configure(L"MaxSurfaceSizeX", 4096);
    Configure(L"D3D9MaxTextureSizeY", 200);
    Configure(L"MaxSurfaceSizeY", 300);
    Configure(L"D3DNoTearing", 1, L"Display");
    Configure(L"D3DNoTearingAdvanced", 1, L"Display");
    ASSERT_EQ(TryOpen(0x10000000, &kOtherAdapter), Ok);
    EXPECT_EQ(Caps().GetMaxSurfaceSizeX(), 4096);
    EXPECT_EQ(Caps().GetMaxSurfaceSizeY(), 200);
    // One row more than the limit of 200 is refused, even for a surface in system memory.
    EXPECT_EQ(Make(kInSystemMemory | kBgr32, 4, 201)->GetStatus(), TooHigh);
    // Both tearing settings together give the interval of every blank, where an object without
    // them presents at once.
    EXPECT_EQ(Object().GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(Object().GetDisplayPitch(), 4096u);
}

TEST_F(D3D9Object, BorrowsOnlyTheDeviceOfTheBoardsDisplay) {
    // The board service's channel would hold a reference of its own.
    Configure(L"UseBrv0DirureRAService", 0);
    // The last argument, `false`, asks for the host's device in place of one of the object's own.
    // Neither a foreign identity nor a missing one may borrow it.
    EXPECT_EQ(TryOpen(V_DEFAULT, &kOtherAdapter, false), CreationFailed);
    EXPECT_EQ(TryOpen(V_DEFAULT, nullptr, false), CreationFailed);
    // The host's display has no device to lend.
    EXPECT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, false), CreationFailed);

    const LentDevice lent;
    // The count before anyone borrows is the measure for all that follows: a borrower that is gone
    // must leave it just as it was.
    const ULONG references = CountReferences(lent.Get());
    EXPECT_EQ(TryOpen(V_DEFAULT, &kOtherAdapter, false), CreationFailed);
    // Whoever borrows the device gives back the reference that came with it: a borrower that fails with the device in
    // hand, a valid one whose device is released, and a valid one that is destroyed.
    ComFault<&IDirect3DDevice9::GetRenderState>::Arm(lent.Get(), E_FAIL);
    // The render state is asked for only once the device is in hand, so this failure comes at a
    // point where there is already a reference to give back.
    EXPECT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, false), CreationFailed);
    // The failed object stays in `display_` after `TryOpen`, so it is destroyed by hand before the
    // references are counted.
    display_.reset();
    EXPECT_EQ(CountReferences(lent.Get()), references);

    sim::RecordHostControls(true);
    ASSERT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, false), Ok);
    EXPECT_EQ(Object().GetDevice(), lent.Get());
    // The lent device comes from an entry with the extended interface, so the object can reach
    // that interface on it too. This is one more reference that it has to return.
    EXPECT_NE(Object().GetDeviceEx(), nullptr);
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(Object().GetDevice(), nullptr);
    // The references are back as soon as the device is released, while the object still lives. The
    // same count after its end shows that nothing is given back twice.
    EXPECT_EQ(CountReferences(lent.Get()), references);
    display_.reset();
    EXPECT_EQ(CountReferences(lent.Get()), references);

    ASSERT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, false), Ok);
    display_.reset();
    EXPECT_EQ(CountReferences(lent.Get()), references);
    // The host hears nothing of a release, since the device was only borrowed. A valid object with
    // a device of its own does tell it, as `AValidObjectLeavesItsOwnDeviceToTheHost` shows.
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RELEASE), IsEmpty());
}

TEST_F(D3D9Object, ResetsABorrowedPlainDeviceAsOne) {
    // The board service's channel would hold a reference of its own.
    Configure(L"UseBrv0DirureRAService", 0);
    // The shared entry is extended while the lent device is plain. The choice between the two
    // resets must therefore come from the device, not from the entry.
    ASSERT_NE(VD3D9Base::Instance()->GetDirect3DEx(), nullptr);
    const auto plain = [] {
        const FaultyExports plainOnly({"Direct3DCreate9Ex"});
        return std::make_unique<const VD3D9Base>();
    }();
    const LentDevice lent(*plain);
    ASSERT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, false), Ok);
    EXPECT_EQ(Object().GetDevice(), lent.Get());
    EXPECT_EQ(Object().GetDeviceEx(), nullptr);
    // The answer tells which of the two calls was made.
    ComFault<&IDirect3DDevice9::Reset>::Arm(lent.Get(), D3DERR_DEVICELOST);
    // Had the object called the extended reset, it would not have met this fault and could not
    // have answered `Lost`.
    EXPECT_EQ(Object().ResetDevice(), Lost);
}

/// Keeps a reference to the first device that is asked for a render state, to see what becomes of it.
class DeviceSpy {
public:
    // The static local installs the hook once for the whole run, and it stays in place. From then
    // on `watching_` alone decides whether a call is looked at, so a new spy only has to switch it
    // on.
    explicit DeviceSpy(IDirect3DDevice9* sample) {
        [[maybe_unused]] static const bool installed = (Hook::Install(sample, Call), true);
        watching_ = true;
    }
    ~DeviceSpy() { watching_ = false; }
    DeviceSpy(const DeviceSpy&) = delete;
    DeviceSpy& operator=(const DeviceSpy&) = delete;

    /// Takes over the reference. Not through `Attach`, which adds one of its own in this toolchain's `ComPtr`.
    static ComPtr<IDirect3DDevice9> Seen() {
        // The reference that `Call` added moves to the caller. The exchange leaves null behind, so
        // a second call returns an empty pointer, and the next spy can catch a device again.
        ComPtr<IDirect3DDevice9> device;
        *device.GetAddressOf() = std::exchange(seen_, nullptr);
        return device;
    }

private:
    using Hook = sim::ComHook<&IDirect3DDevice9::GetRenderState, DeviceSpy>;

    // Adds a reference to the first device before passing the call on. Without it, the device
    // could be gone by the time the test wants to count what the failed object left.
    static HRESULT STDMETHODCALLTYPE Call(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD* value) {
        if (watching_ && !seen_) {
            seen_ = device;
            device->AddRef();
        }
        return Hook::CallReal(device, state, value);
    }

    // Static because the hook is a plain function with no object to turn to. Spies therefore share
    // this state, and only one may live at a time.
    static inline bool watching_ = false;
    static inline IDirect3DDevice9* seen_ = nullptr;
};

TEST_F(D3D9Object, AnObjectThatFailsReleasesItsOwnDevice) {
    // An object that fails opens no board service, whose channel surface would hold a reference of its own.
    sim::RecordHostControls(true);
    // Serves only as a sample on which the hooks are installed. The object opened below makes a
    // device of its own, which the test checks by comparing the two pointers.
    const LentDevice sample;
    ComFault<&IDirect3DDevice9::GetRenderState>::Arm(sample.Get(), E_FAIL);
    // The spy comes after the fault so that its hook sees the call first, keeps the device and
    // only then passes on to the failure.
    const DeviceSpy spy(sample.Get());
    EXPECT_EQ(TryOpen(V_DEFAULT, &kBoardAdapter, true), CreationFailed);
    const ComPtr<IDirect3DDevice9> device = DeviceSpy::Seen();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device.Get(), sample.Get());
    // The object's references to the device and to its extended interface, and ours.
    EXPECT_EQ(CountReferences(device.Get()), 3u);
    display_.reset();
    // The count falls from 3 to 1: the failed object has given back both of its references, and
    // only the spy's is left to keep the device alive.
    EXPECT_EQ(CountReferences(device.Get()), 1u);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RELEASE), IsEmpty());
}

TEST_F(D3D9Object, AValidObjectLeavesItsOwnDeviceToTheHost) {
    // The board service's channel would hold a reference of its own.
    Configure(L"UseBrv0DirureRAService", 0);
    sim::RecordHostControls(true);
    // A failed opening leaves no trace in the host's log: the list at the end holds only the 0 of
    // the valid object.
    ASSERT_EQ(TryOpen(2), CreationFailed);
    ASSERT_EQ(TryOpen(0), Ok);
    // Made from a bare pointer, this adds a reference, so the device can still be counted after
    // the object is gone.
    const ComPtr<IDirect3DDevice9> device = Object().GetDevice();
    ASSERT_NE(Object().GetDeviceEx(), nullptr);
    const ULONG references = CountReferences(device.Get());
    display_.reset();
    // Only the reference to the extended interface goes with the object.
    EXPECT_EQ(CountReferences(device.Get()), references - 1);
    // The object leaves its main reference standing and tells the host, with the adapter number it
    // was opened with, that the device may go.
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RELEASE), ElementsAre(0));
}

TEST_F(D3D9Object, NothingUsesAReleasedDevice) {
    ASSERT_EQ(TryOpen(), Ok);
    // Made while there is still a device, since the checks at the end show that a new surface then
    // gets only `NoDisplayObject`.
    const Surface surface = Make(kInVideoMemory | kBgr32);
    ASSERT_TRUE(surface->Valid());
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    // A second release finds nothing to do, and that counts as success.
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(Object().GetDevice(), nullptr);
    EXPECT_TRUE(Object().IsLost());
    EXPECT_FALSE(Object().IsCooperative());
    EXPECT_EQ(Object().Restore(), Lost);

    // Starts as null and must still be null after the refused creations.
    IDirect3DSurface9* plain = nullptr;
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(Object().CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr),
              NoDisplayObject);
    EXPECT_EQ(Object().CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, &plain), NoDisplayObject);
    EXPECT_EQ(Object().CreateTexture(16, 16, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture), NoDisplayObject);
    EXPECT_EQ(Object().ColorFill(Inside(surface).GetD3DSurface(), nullptr, 0), Failed);
    // The thin wrappers that answer with an HRESULT say `E_POINTER` when there is no device; the
    // calls with a status of their own say `Failed` or `NoDisplayObject`.
    EXPECT_EQ(Object().StretchRect(nullptr, nullptr, nullptr, nullptr, D3DTEXF_NONE), E_POINTER);
    EXPECT_EQ(Object().Reset(const_cast<D3DPRESENT_PARAMETERS&>(Object().GetPresentParameters())), E_POINTER);
    EXPECT_EQ(Object().SetDefaultRenderStates(), Failed);
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(Make(kInVideoMemory | kBgr32)->GetStatus(), NoDisplayObject);
    EXPECT_EQ(Object().Clear(*surface, 0, nullptr, false), NoDisplayObject);
}

TEST_F(D3D9Object, RestoreAsksTheHostOnlyForAPendingReset) {
    ASSERT_EQ(TryOpen(), Ok);
    sim::RecordHostControls(true);
    EXPECT_EQ(Object().Restore(), Ok);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RESET), IsEmpty());

    // A device that waits for its reset is still cooperative, and the host resets it.
    const Surface surface = Make(kInVideoMemory | kBgr32);
    // A fault answers one query only, so it is armed again before each of the checks that follow.
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICENOTRESET);
    EXPECT_TRUE(Object().IsLost());
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICENOTRESET);
    EXPECT_TRUE(Object().IsCooperative());
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICELOST);
    EXPECT_TRUE(surface->IsLost());
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICELOST);
    // Direct3D takes no reset while the device is still lost, so the object reports the loss and
    // leaves the host alone.
    EXPECT_EQ(Object().Restore(), Lost);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RESET), IsEmpty());
    // The host's answer is passed on.
    sim::OverrideHostInquire(V_DEFAULT, V_DISPLAY_DEVICE_RESET, [](void* answer) {
        *static_cast<std::int64_t*>(answer) = 2;
        return 0;
    });
    // Now the device waits for its reset, and `Restore` puts the question to the host once. The
    // host's 2 comes back as `Failed`; an answer of 0 would be Ok.
    ComFault<&IDirect3DDevice9::TestCooperativeLevel>::Arm(Object().GetDevice(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Object().Restore(), Failed);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RESET), ElementsAre(V_DEFAULT));

    // `Restore` only asks, whereas this call resets the device itself, and the back buffer then
    // has the size of the display.
    EXPECT_EQ(Object().ResetDevice(), Ok);
    EXPECT_FALSE(Object().IsLost());
    EXPECT_EQ(Object().GetPresentParameters().BackBufferWidth, Object().GetDisplaySizeX());
}

TEST_F(D3D9Object, AResetForAnInterlacedFullScreenTakesTheDisplayFormat) {
    ASSERT_EQ(TryOpen(), Ok);
    ASSERT_NE(Object().GetDeviceEx(), nullptr);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(VD3D9Base::Instance()->GetDirect3D()->GetAdapterDisplayMode(0, &mode), S_OK);
    // Copied before the loop, because the resets below write into the same parameters.
    const D3DFORMAT windowedFormat = Object().GetPresentParameters().BackBufferFormat;
    const struct {
        std::int64_t ordering;
        D3DFORMAT format;
    } cases[] = {
        {VD3DSwapChainDesc::kProgressive, windowedFormat},
        {VD3DSwapChainDesc::kInterlaced, mode.Format},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ordering);
        VD3DSwapChainDesc fullScreen = {.fields = swap_chain_field::kForFullScreen,
                                        .noTearing = V_DISABLE,
                                        .windowed = 0,
                                        .scanLineOrdering = row.ordering,
                                        .refreshRate = V_DEFAULT};
        ASSERT_EQ(Object().SetDeviceFullScreen(fullScreen), Ok);
        // The device stays as it is: only the parameters of the reset are looked at.
        ComFault<&IDirect3DDevice9Ex::ResetEx>::Arm(Object().GetDeviceEx(), E_FAIL);
        // The parameters are filled in before Direct3D is called, so they can be read although the
        // reset fails. The device never really leaves its window.
        EXPECT_EQ(Object().ResetDevice(), Failed);
        EXPECT_EQ(Object().IsDisplayProgressive(), row.ordering == VD3DSwapChainDesc::kProgressive);
        const D3DPRESENT_PARAMETERS& parameters = Object().GetPresentParameters();
        EXPECT_FALSE(parameters.Windowed);
        EXPECT_EQ(parameters.BackBufferWidth, mode.Width);
        EXPECT_EQ(parameters.BackBufferHeight, mode.Height);
        EXPECT_EQ(parameters.BackBufferFormat, row.format);
    }
}

TEST_F(D3D9Object, AFailedResetSaysWhyOnce) {
    ASSERT_EQ(TryOpen(), Ok);
    // Unlike creation, a reset has no status for an unavailable mode: `D3DERR_NOTAVAILABLE` counts
    // as a bad argument. Both kinds of missing memory share one status.
    const struct {
        HRESULT result;
        DisplayStatus status;
    } cases[] = {
        {E_OUTOFMEMORY, OutOfMemory},           {D3DERR_OUTOFVIDEOMEMORY, OutOfMemory}, {D3DERR_DEVICELOST, Lost},
        {D3DERR_NOTAVAILABLE, InvalidArgument}, {D3DERR_INVALIDCALL, InvalidArgument},  {E_FAIL, Failed},
    };
    const TraceRecorder trace;
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.result);
        const std::size_t first = sim::HostTraceLog().size();
        // The fault answers in the place of Direct3D, so the device is not touched and one object
        // can serve all rows.
        ComFault<&IDirect3DDevice9Ex::ResetEx>::Arm(Object().GetDeviceEx(), row.result);
        EXPECT_EQ(Object().ResetDevice(), row.status);
        EXPECT_EQ(TracedErrors(first, row.result), 1u);
    }
}

} // namespace
} // namespace test
