#include "host/calls.h"
#include "tests/display/direct3d/dxgifixture.h"
#include "tests/display/direct3d/faultylibraries.h"
#include "tests/display/direct3d/hostcontrols.h"

namespace test {
namespace {

using enum DisplayStatus;
using testing::ElementsAre;
using testing::IsEmpty;

/// Until the end of the scope, the libraries lack some exports, and their device creators only give a result. With
/// `emptyFactory`, the DXGI 1.1 creator succeeds without a factory.
class FaultyLibraries {
public:
    explicit FaultyLibraries(std::vector<std::string> missingExports, HRESULT creationResult = E_FAIL,
                             bool emptyFactory = false)
        : exports_(std::move(missingExports), StandIns(emptyFactory)) {
        result_ = creationResult;
    }

private:
    static INT_PTR WINAPI CreateDevice() { return result_; }

    static HRESULT WINAPI CreateNoFactory(REFIID, void** factory) {
        *factory = nullptr;
        return S_OK;
    }

    static FaultyExports::StandIns StandIns(bool emptyFactory) {
        FaultyExports::StandIns standIns = {{"D3D10CreateDevice", CreateDevice}, {"D3D11CreateDevice", CreateDevice}};
        if (emptyFactory)
            standIns.emplace("CreateDXGIFactory1", FaultyExports::StandIn(CreateNoFactory));
        return standIns;
    }

    static inline HRESULT result_;
    FaultyExports exports_;
};

class DxgiObject : public DxgiTest {
protected:
    static std::shared_ptr<const VD3D1xBase> Base() {
        if (IsLevel11())
            return VD3D11Base::Instance();
        return VD3D10Base::Instance();
    }

    /// The adapter of each position.
    static std::vector<LONG> AdaptersByPosition() {
        std::vector<LONG> adapters;
        DXGI_ADAPTER_DESC description{};
        while (Base()->GetAdapterDescription(std::ssize(adapters), description) == Ok)
            adapters.push_back(description.AdapterLuid.HighPart);
        return adapters;
    }
};
INSTANTIATE_FOR_DXGI_LEVELS(DxgiObject);

TEST_P(DxgiObject, DescribesItsAdapterAndOutput) {
    Configure(L"MaxSurfaceSizeX", 100);
    Configure(IsLevel11() ? L"D3D11MaxTextureSizeY" : L"D3D10MaxTextureSizeY", 200);
    ASSERT_EQ(TryOpen(), Ok);
    EXPECT_EQ(display_->GetVersion(), IsLevel11() ? DirectXVersion::Direct3D11 : DirectXVersion::Direct3D10);
    EXPECT_EQ(Object().GetDisplaySizeX(), std::uint64_t(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(Object().GetDisplaySizeY(), std::uint64_t(GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(Object().GetDisplayRefreshRate(), 60u);
    EXPECT_EQ(Object().GetDisplayBitsPerPixel(), 32u);

    EXPECT_TRUE(display_->GetCaps().GetAdapterIdentity().IsBoardAdapter());
    // The driver's private service is reached through DirectDraw and Direct3D 9 only.
    EXPECT_EQ(display_->GetBoardService(), nullptr);
    EXPECT_EQ(display_->Brv0LockSurface(1), NotAvailable);
    EXPECT_STREQ(Caps().GetDescription().c_str(), L"Tarvik HD display adapter");
    EXPECT_EQ(Caps().GetIdentifierSize(), 304u);
    EXPECT_EQ(Caps().GetMaxSurfaceSizeX(), IsLevel11() ? 16384 : 8192);
    const std::wstring version = IsLevel11() ? L"VD3D11" : L"VD3D10";
    {
        // The code that both versions share traces the class that it runs as.
        const TraceRecorder trace;
        EXPECT_EQ(Make(kInSystemMemory | kBgr32, 4, 201)->GetStatus(), TooHigh);
        EXPECT_EQ(Make(kInSystemMemory | kBgr32, 4, 4)->CreateSubSurface(0, 0, 2, 2)->GetStatus(), Ok);
        Object().GetDisplaySizeX();
        EXPECT_TRUE(trace.Saw(version + L"Object::GetDisplaySizeX"));
        EXPECT_TRUE(trace.Saw(version + L"Surface::ConstructSurface"));
        EXPECT_TRUE(trace.Saw(version + L"Surface::~" + version + L"Surface"));
        EXPECT_FALSE(trace.Saw(version + L"Surface::VD3D1xSurface"));
    }
    {
        // So do the entry object and the caps, from the making of the entry object on.
        Reconfigure();
        const TraceRecorder trace;
        ASSERT_EQ(TryOpen(), Ok);
        display_->GetCaps().GetCapsImplementation()->SetRevision(2);
        EXPECT_TRUE(trace.Saw(version + L"Base::" + version + L"Base"));
        EXPECT_TRUE(trace.Saw(version + L"Base::GetAdapterDescription"));
        EXPECT_TRUE(trace.Saw(version + L"Base::GetOutputInformations"));
        EXPECT_TRUE(trace.Saw(version + L"Caps::" + version + L"Caps"));
        EXPECT_TRUE(trace.Saw(version + L"Caps::SetRevision"));
        display_.reset();
        Reconfigure();
        EXPECT_TRUE(trace.Saw(version + L"Base::~" + version + L"Base"));
    }

    sim::SetDxgiSettings({.refreshRate = {60, 0}, .format = DXGI_FORMAT_R10G10B10_XR_BIAS_A2_UNORM});
    ASSERT_EQ(TryOpen(), Ok);
    EXPECT_EQ(Object().GetDisplayRefreshRate(), 0u);
    EXPECT_EQ(Object().GetDisplayBitsPerPixel(), IsLevel11() ? 32u : 0u);
}

TEST_P(DxgiObject, PositionsCountOutputsAndBareAdapters) {
    sim::SetDxgiSettings({.outputCounts = {2, 0, 1}});
    EXPECT_THAT(AdaptersByPosition(), ElementsAre(0, 0, 1, 2));
    // Filled first, so that what is left alone shows.
    DXGI_OUTPUT_DESC output;
    DXGI_MODE_DESC mode;
    std::memset(&output, 0xFF, sizeof output);
    std::memset(&mode, 0xFF, sizeof mode);
    EXPECT_EQ(Base()->GetOutputInformations(4, nullptr, output, mode), DisplayStatus::Failed);
    EXPECT_EQ(mode.Width, ~0u);
    EXPECT_EQ(output.DesktopCoordinates.right, -1);
    EXPECT_EQ(Base()->GetOutputInformations(2, nullptr, output, mode), Ok) << "A bare adapter has neither.";
    EXPECT_EQ(mode.Width, 0u);
    EXPECT_EQ(mode.Format, DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(output.DesktopCoordinates.right, 0);
    EXPECT_EQ(output.Monitor, nullptr);
    ASSERT_EQ(TryOpen(2), Ok);
    EXPECT_EQ(Object().GetDisplaySizeX(), 0u);
    EXPECT_TRUE(Make(kInVideoMemory | kBgr32)->Valid());
    EXPECT_EQ(TryOpen(4), CreationFailed);
    EXPECT_EQ(TryOpen(-1), CreationFailed);

    {
        const FaultyLibraries dxgi10({"CreateDXGIFactory1"});
        Reconfigure();
        EXPECT_THAT(AdaptersByPosition(), ElementsAre(0, 0, 2));
    }
    DirectXConfig::Instance();
    Configure(L"EnableGPUOnlyDevice", 0, L"GPU");
    EXPECT_THAT(AdaptersByPosition(), ElementsAre(0, 0, 2));

    const VDXGIFactory factory;
    std::unique_ptr<VDXGIAdapter> adapter;
    EXPECT_EQ(factory.EnumAdapters(3, &adapter), NotFound);
    EXPECT_EQ(factory.EnumAdapters(0, nullptr), EnumerationFailed);
}

TEST_P(DxgiObject, TellsWhyThereIsNoDevice) {
    const std::pair<HRESULT, DisplayStatus> cases[] = {
        {E_OUTOFMEMORY, OutOfMemory},
        {E_INVALIDARG, InvalidArgument},
        {0x8876086C, InvalidArgument},
        {E_FAIL, CreationFailed},
        {DXGI_ERROR_UNSUPPORTED, IsLevel11() ? UnsupportedAdapter : CreationFailed},
    };
    for (const auto& [result, status] : cases) {
        const FaultyLibraries libraries({}, result);
        EXPECT_EQ(TryOpen(), status) << std::hex << result;
    }
    {
        const FaultyLibraries libraries({"D3D10CreateDevice", "D3D11CreateDevice"});
        EXPECT_EQ(TryOpen(), CreationFailed);
    }
    {
        const FaultyLibraries libraries({"CreateDXGIFactory", "CreateDXGIFactory1"});
        Reconfigure();
        EXPECT_EQ(Base()->GetStatus(), CreationFailed);
        EXPECT_EQ(TryOpen(), CreationFailed);
    }
    {
        // Without a factory, even after a success, there is nothing to fall back on.
        const FaultyLibraries libraries({}, E_FAIL, true);
        Reconfigure();
        DirectXConfig::Instance();
        EXPECT_EQ(Base()->GetStatus(), CreationFailed);
    }
    {
        Reconfigure();
        DirectXConfig::Instance();
        const UnloadableLibraries nothing;
        EXPECT_EQ(Base()->GetStatus(), LibraryNotLoaded);
    }
    // A base that failed stays until it is released.
    EXPECT_EQ(TryOpen(), CreationFailed);
    Reconfigure();
    EXPECT_EQ(TryOpen(), Ok);
}

TEST_P(DxgiObject, RaisesTheHostsFlagsOnlyDuringItsCalls) {
    HostAppControl(V_DEFAULT, V_APP_FLAGS, 1);
    sim::RecordHostControls(true);
    ASSERT_EQ(TryOpen(), Ok);
    EXPECT_THAT(Told(V_APP_FLAGS), ElementsAre(17, 1));

    ChangeAdapter([](auto& adapter) { adapter.vendorId = 0x10DE; });
    sim::SetDxgiSettings({.modeResult = E_FAIL});
    EXPECT_EQ(TryOpen(), CreationFailed);
    EXPECT_THAT(Told(V_APP_FLAGS), ElementsAre(17, 1, 5, 1, 17, 1));
}

TEST_P(DxgiObject, OnlyAValidObjectLeavesItsDeviceToTheHost) {
    sim::RecordHostControls(true);
    sim::SetDxgiSettings({.outputCounts = {2}, .modeResult = E_FAIL});
    ASSERT_EQ(TryOpen(1), CreationFailed);
    ComPtr<IUnknown> device = Device();
    display_.reset();
    EXPECT_EQ(CountReferences(device.Get()), 1u);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RELEASE), IsEmpty());

    sim::SetDxgiSettings({.outputCounts = {2}});
    ASSERT_EQ(TryOpen(1), Ok);
    device = Device();
    const ULONG references = CountReferences(device.Get());
    const Surface survivor = Make(kInVideoMemory | kBgr32);
    display_.reset();
    EXPECT_EQ(CountReferences(device.Get()), references);
    EXPECT_THAT(Told(V_DISPLAY_DEVICE_RELEASE), ElementsAre(1));
    EXPECT_EQ(survivor->GetStatus(), NoDisplayObject);
    EXPECT_EQ(survivor->Update(), NoObject);
}

/// Direct3D 11 hands out a device and its immediate context together; these tests take the context away.
class D3D11Object : public DxgiObject {
protected:
    static HRESULT WINAPI CreateWithoutContext(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software,
                                               UINT flags, const D3D_FEATURE_LEVEL* levels, UINT levelCount,
                                               UINT version, ID3D11Device** device, D3D_FEATURE_LEVEL* level,
                                               ID3D11DeviceContext** context) {
        const HRESULT result =
            create_(adapter, type, software, flags, levels, levelCount, version, device, level, context);
        if (SUCCEEDED(result) && context && *context)
            std::exchange(*context, nullptr)->Release();
        return result;
    }

    const UniqueModule library_{LoadLibraryW(L"d3d11.dll")};
    static inline decltype(D3D11CreateDevice)* create_ = nullptr;
};
INSTANTIATE_TEST_SUITE_P(, D3D11Object, testing::Values(11), testing::PrintToStringParamName());

TEST_P(D3D11Object, ReleasesADeviceThatHasNoContext) {
    create_ = FindExport<decltype(D3D11CreateDevice)>(library_.get(), "D3D11CreateDevice");
    ASSERT_NE(create_, nullptr);
    {
        const FaultyExports withoutContext({}, {{"D3D11CreateDevice", FaultyExports::StandIn(CreateWithoutContext)}});
        ASSERT_EQ(TryOpen(), Ok);
    }
    const ComPtr<IUnknown> device = Device();
    const ULONG references = CountReferences(device.Get());
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(CountReferences(device.Get()), references - 1);
    EXPECT_EQ(Make(kInVideoMemory | kBgr32)->GetStatus(), NoDisplayObject);
}

class DxgiSwapChain : public OpenDxgiTest {
protected:
    ~DxgiSwapChain() override {
        display_.reset();
        DestroyWindow(window_);
    }

    IDXGISwapChain* SwapChain() const {
        return IsLevel11() ? Object11().GetSwapChainPtr(window_) : Object10().GetSwapChainPtr(window_);
    }

    DXGI_SWAP_CHAIN_DESC Described() const {
        DXGI_SWAP_CHAIN_DESC description{};
        SwapChain()->GetDesc(&description);
        return description;
    }

    const HWND window_ = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    VD3DSwapChainDesc wanted_ = {.fields = swap_chain_field::kForCreation,
                                 .window = window_,
                                 .width = 64,
                                 .height = 48,
                                 .noTearing = V_ENABLE,
                                 .userValue = 77};
};
INSTANTIATE_FOR_DXGI_LEVELS(DxgiSwapChain);

TEST_P(DxgiSwapChain, AWindowKeepsOneThroughEveryChange) {
    // Another board may close at any time.
    DirectXConfig::Release();
    ASSERT_EQ(Object().CreateSwapChain(wanted_), Ok);
    const ComPtr<IDXGISwapChain> first = SwapChain();
    EXPECT_TRUE(Described().Windowed);
    EXPECT_EQ(Described().BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(Described().BufferDesc.Width, 64u);

    wanted_.height = 20;
    wanted_.noTearing = V_NO_TEARING_EVERY_3_BLANKS;
    wanted_.userValue = 0;
    EXPECT_EQ(Object().CreateSwapChain(wanted_), Ok);
    EXPECT_EQ(Described().BufferDesc.Height, 20u);
    EXPECT_EQ(Object().FindSwapChain(window_)->interval, 1u);
    EXPECT_EQ(Object().SetNoTearing(wanted_), Ok);
    EXPECT_EQ(Object().FindSwapChain(window_)->interval, 3u);
    EXPECT_EQ(Object().FindSwapChain(window_)->userValue, 77u);
    EXPECT_EQ(SwapChain(), first.Get());

    ComFault<&IDXGISwapChain::ResizeBuffers>::Arm(first.Get(), E_INVALIDARG);
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), Ok) << "The same size needs no call.";
    wanted_.width = 10;
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), InvalidArgument);

    EXPECT_EQ(Object().ReleaseSwapChain(window_), Ok);
    EXPECT_EQ(CountReferences(first.Get()), 1u);
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), NoSwapChain);
    VD3DSwapChainDesc nowhere = wanted_;
    nowhere.window = nullptr;
    EXPECT_EQ(Object().ResizeSwapChain(nowhere), Ok);

    ASSERT_EQ(Object().CreateSwapChain(wanted_), Ok);
    const ComPtr<IDXGISwapChain> second = SwapChain();
    display_.reset();
    EXPECT_EQ(CountReferences(second.Get()), 1u);
}

TEST_P(DxgiSwapChain, RefusesWhatItCannotMake) {
    VD3DSwapChainDesc incomplete = wanted_;
    incomplete.fields &= ~swap_chain_field::kWindow;
    EXPECT_EQ(Object().CreateSwapChain(incomplete), InvalidArgument);
    EXPECT_EQ(Object().ResizeSwapChain(incomplete), InvalidArgument);
    EXPECT_EQ(Object().SetNoTearing(incomplete), InvalidArgument);

    ComFault<&IDXGIFactory::CreateSwapChain>::Arm(VD3D11Base::Instance()->GetFactory(), E_OUTOFMEMORY);
    EXPECT_EQ(Object().CreateSwapChain(wanted_), DisplayStatus::Failed);
    EXPECT_EQ(SwapChain(), nullptr);
    EXPECT_EQ(Object().ReleaseDevice(), Ok);
    EXPECT_EQ(Object().CreateSwapChain(wanted_), NoDisplayObject);

    sim::SetDxgiSettings({.outputCounts = {1, 0}});
    ASSERT_EQ(TryOpen(1), Ok);
    EXPECT_EQ(Object().ResizeSwapChain(wanted_), WrongMonitor);
}

} // namespace
} // namespace test
