/*
 * Draws a source texture over a destination surface through an effect that leaves out the texels
 * matching a key colour. The first composition loads the D3DX library, creates the effect from a
 * resource, fills a vertex buffer with a quad and selects the technique; later ones reuse all of
 * it. Each composition then sets the key range and texel steps before it runs the effect's passes.
 * Direct3D results travel up as HRESULTs and become a display status only in the outer methods.
 */
#include "display/vyxdx/d3d9/vd3d9composition.h"

#include "display/vyxdx/d3d9/vd3d9object.h"
#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "display/vyxdx/head/hostcolor.h"
#include "display/vyxdx/head/vdirectxkeying.h"
#include "display/vyxdx/head/vdirectxsurface.h"

#include <array>
#include <cstring>
#include <limits>

namespace {

/// The resource that holds the compiled effect, in the effect's module and in ours.
constexpr WORD kEffectResource = 101;
// It is only looked up among the modules already loaded, never loaded from here.
constexpr wchar_t kEffectModule[] = L"vizurudida.dll";
constexpr char kTechnique[] = "CompositionBGR32";

/// A position and a texture coordinate, as the effect's vertex format has them.
constexpr DWORD kVertexFormat = 0x202;
// The layout must agree with kVertexFormat: seven floats of 4 bytes make the 28 that are checked
// below, and that size is also the stride of the draw.
struct Vertex {
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(Vertex) == 28);

/// Two triangles that cover the whole target, with the whole texture on them.
constexpr std::array<Vertex, 4> kQuad = {{
    {-1, 1, 0, 0, 0, 0, 0},
    {1, 1, 0, 1, 0, 1, 0},
    {-1, -1, 0, 0, 1, 0, 1},
    {1, -1, 0, 1, 1, 1, 1},
}};

// A source without a texture also arrives here as D3DERR_INVALIDCALL, and so becomes
// InvalidArgument.
constexpr ResultMapping kDrawResults[] = {
    {D3DERR_DEVICELOST, DisplayStatus::Lost},
    {D3DERR_INVALIDCALL, DisplayStatus::InvalidArgument},
};

// Looks the module up by the address of this very function, which gives the library that holds the
// code even when the process was started from another executable. The reference count is left
// alone, so the handle must not be freed.
HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

/// The largest value of a texel's component, for data of that many bits; all bits when it is not given.
double MaximumComponent(std::int64_t dataType) {
    // Only the low eight bits of the data type give the depth. A depth of 8 shifts by 56 and
    // yields 255, and 16 yields 65535. A depth of 0 would shift by 64, which C++ leaves undefined,
    // so the remainder turns it into no shift at all.
    const unsigned bits = static_cast<std::uint8_t>(dataType);
    return static_cast<double>(std::numeric_limits<std::uint64_t>::max() >> ((64 - bits) % 64));
}

/// Remembers the first failure among several steps.
class FirstFailure {
public:
    // Tells whether this one step succeeded, whatever failed before it. Clean-up steps can
    // therefore still run and be recorded without hiding the error that came first.
    bool Passes(HRESULT result) {
        if (FAILED(result) && SUCCEEDED(first_))
            first_ = result;
        return SUCCEEDED(result);
    }
    HRESULT Get() const { return first_; }

private:
    HRESULT first_ = S_OK;
};

} // namespace

VD3D9Composition::VD3D9Composition(VD3D9Object& object) : object_(object) {}

VD3D9Composition::~VD3D9Composition() {
    const TracedCall trace("VD3D9Composition::~VD3D9Composition");
}

// The default also serves a keying element that has no implementation.
std::uint64_t VD3D9Composition::KeyColorOf(const VDirectXKeying* keying) {
    const VDirectXKeyingImplementation* const key = keying ? keying->GetKeyingImplementation() : nullptr;
    return key ? key->GetKeyColor() : kDefaultKeyColor;
}

DisplayStatus VD3D9Composition::Compose(VDirectXSurface& sourceFront, VD3D9Surface& source, VD3D9Surface& destination,
                                        std::uint64_t keyColor) {
    TracedCall trace("VD3D9Composition::Compose", trace_category::kDevice);
    // Any failure to set up is answered as NotSetUp; the more exact status from CompileShader is
    // only traced.
    if (!ready_ && Failed(CompileShader()))
        return trace.Exit(DisplayStatus::NotSetUp);

    HRESULT result = SetParameters(sourceFront, keyColor);
    if (SUCCEEDED(result))
        result = RunCompositionShader(source, destination);
    return trace.Exit(CallStatus(trace, result, kDrawResults));
}

DisplayStatus VD3D9Composition::CompileShader() {
    TracedCall trace("VD3D9Composition::CompileShader", trace_category::kDevice);
    d3dx_.reset(LoadLibraryW(L"d3dx9_43.dll"));
    if (!d3dx_)
        return trace.Exit(DisplayStatus::LibraryNotLoaded);

    // Each step needs the one before: the technique is sought in the created effect, and the quad
    // is copied into the created buffer.
    HRESULT result = CreateEffect();
    if (SUCCEEDED(result))
        result = InitVertexBuffer();
    if (SUCCEEDED(result))
        result = SetShaderTechnique(kTechnique);
    if (SUCCEEDED(result))
        result = FillVertexBuffer();
    if (trace.Failed(result)) {
        // The next composition starts again from nothing.
        quad_.Reset();
        // The effect's code lies in the D3DX library, so it has to be gone before the next attempt
        // replaces d3dx_.
        effect_.Reset();
        return trace.Exit(DisplayStatus::Failed);
    }
    // Set only after every step has succeeded, so Compose never runs with a missing effect or
    // buffer.
    ready_ = true;
    return trace.Exit(DisplayStatus::Ok);
}

HRESULT VD3D9Composition::CreateEffect() {
    const auto create =
        FindExport<decltype(D3DXCreateEffectFromResourceW)>(d3dx_.get(), "D3DXCreateEffectFromResourceW");
    if (!create)
        return E_FAIL;
    // GetModuleHandleW adds no reference, so there is nothing to release afterwards.
    const HMODULE supplier = GetModuleHandleW(kEffectModule);
    ComPtr<ID3DXBuffer> errors;
    effect_.Reset();
    return create(object_.GetDevice(), supplier ? supplier : OwnModule(), MAKEINTRESOURCEW(kEffectResource), nullptr,
                  nullptr, 0, nullptr, effect_.GetAddressOf(), errors.GetAddressOf());
}

HRESULT VD3D9Composition::InitVertexBuffer() {
    quad_.Reset();
    // System memory lets the buffer outlive a device reset, whereas one in the default pool would
    // have to be released first. The dynamic usage is what permits the discarding lock in
    // FillVertexBuffer.
    return object_.GetDevice()->CreateVertexBuffer(sizeof kQuad, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kVertexFormat,
                                                   D3DPOOL_SYSTEMMEM, quad_.GetAddressOf(), nullptr);
}

HRESULT VD3D9Composition::SetShaderTechnique(const char* name) {
    // An effect without this technique yields a null handle, which ends the set-up with E_FAIL.
    const D3DXHANDLE technique = effect_->GetTechniqueByName(name);
    return technique ? effect_->SetTechnique(technique) : E_FAIL;
}

HRESULT VD3D9Composition::FillVertexBuffer() {
    void* data = nullptr;
    if (const HRESULT result = quad_->Lock(0, 0, &data, D3DLOCK_DISCARD); FAILED(result))
        return result;
    std::memcpy(data, kQuad.data(), sizeof kQuad);
    return quad_->Unlock();
}

HRESULT VD3D9Composition::SetParameters(VDirectXSurface& sourceFront, std::uint64_t keyColor) {
    // A grey key is a level, which stands for all three components alike.
    const HostColor color = HostColor::FromValue(keyColor);
    // A sub-surface has no data type of its own.
    VDirectXSurface& root = sourceFront.GetRoot();
    const double maximum = MaximumComponent(root.GetDataType());
    // Scales the key to the 0 to 1 range in which a shader samples, in the order blue, green, red.
    // For 8-bit data a component of 16 gives 15.5/255 to 16.5/255, about 0.0608 to 0.0647, so the
    // neighbours 15 and 17 stay outside while rounding is absorbed.
    const auto range = [&](double offset) {
        return std::array{static_cast<float>((color.blue + offset) / maximum),
                          static_cast<float>((color.green + offset) / maximum),
                          static_cast<float>((color.red + offset) / maximum)};
    };
    // The steps are one to four texels of the root's width in texture coordinates: a width of 640
    // gives 1/640 up to 4/640.
    const double width = static_cast<double>(root.GetSizeX());
    const std::array step = {static_cast<float>(1 / width), static_cast<float>(2 / width),
                             static_cast<float>(3 / width), static_cast<float>(4 / width)};

    FirstFailure failure;
    // A parameter that fails does not stop the others from being set, but SetParameters still
    // reports it and nothing is drawn.
    const auto set = [&](const char* name, const auto& values) {
        failure.Passes(effect_->SetFloatArray(effect_->GetParameterByName(nullptr, name), values.data(),
                                              static_cast<UINT>(values.size())));
    };
    set("ColorLow", range(-0.5));
    set("ColorHigh", range(0.5));
    set("Dx", step);
    return failure.Get();
}

HRESULT VD3D9Composition::RunCompositionShader(VD3D9Surface& source, VD3D9Surface& destination) {
    // Without a texture of its own the source would draw whatever texture the device holds.
    IDirect3DTexture9* const texture = source.GetD3DTexture();
    if (!texture)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* const device = object_.GetDevice();

    FirstFailure failure;
    UINT passes = 0;
    if (!failure.Passes(effect_->Begin(&passes, 0)))
        return failure.Get();
    // A failure ends the loop after the current pass, yet End is still called, because a
    // successful Begin must be paired with it.
    for (UINT pass = 0; pass < passes && SUCCEEDED(failure.Get()); ++pass) {
        if (!failure.Passes(effect_->BeginPass(pass)))
            break;
        // The texture is set after BeginPass, which applies the states of the pass and could
        // otherwise replace it.
        if (failure.Passes(device->SetTexture(0, texture)) &&
            failure.Passes(device->SetRenderTarget(0, destination.GetD3DSurface())) &&
            failure.Passes(device->BeginScene())) {
            // The chain stops at the first failing call. EndScene follows in either case, since a
            // scene left open would make the next BeginScene fail.
            failure.Passes(device->SetFVF(kVertexFormat)) &&
                failure.Passes(device->SetStreamSource(0, quad_.Get(), 0, sizeof(Vertex))) &&
                failure.Passes(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
            failure.Passes(device->EndScene());
        }
        failure.Passes(effect_->EndPass());
    }
    failure.Passes(effect_->End());
    return failure.Get();
}
