#pragma once

#include "display/vyxdx/head/comsupport.h"
#include "foundation/uniquehandle.h"

#include <d3dx9.h>

class VD3D9Object;
class VD3D9Surface;
class VDirectXKeying;
class VDirectXSurface;

/// Draws one surface over another through the composition effect, which keeps the destination's pixels wherever the
/// source's texels lie within half a step of a key colour. The effect comes from the resource of the module
/// "vizurudida.dll" when that is loaded, and from this module's own otherwise. It is made at the first composition and
/// kept, with the quad that it draws, until the composition goes; a failed making is tried again at the next one.
///
/// The display object owns it, and those who share the object serialise its calls.
class VD3D9Composition {
public:
    /// The key colour when no keying element is given: dark red.
    static constexpr std::uint64_t kDefaultKeyColor = 0x40000010;

    explicit VD3D9Composition(VD3D9Object& object);
    VD3D9Composition(const VD3D9Composition&) = delete;
    VD3D9Composition& operator=(const VD3D9Composition&) = delete;
    ~VD3D9Composition();

    /// The key colour of a keying element, which may be null, as a host colour.
    static std::uint64_t KeyColorOf(const VDirectXKeying* keying);

    /// The whole source covers the whole destination, whatever rectangles the copy was given. The caller has checked
    /// the surfaces, and holds both for the GPU.
    DisplayStatus Compose(VDirectXSurface& sourceFront, VD3D9Surface& source, VD3D9Surface& destination,
                          std::uint64_t keyColor);

    bool IsReady() const { return ready_; }

private:
    DisplayStatus CompileShader();
    HRESULT CreateEffect();
    HRESULT InitVertexBuffer();
    HRESULT SetShaderTechnique(const char* name);
    HRESULT FillVertexBuffer();
    HRESULT SetParameters(VDirectXSurface& sourceFront, std::uint64_t keyColor);
    HRESULT RunCompositionShader(VD3D9Surface& source, VD3D9Surface& destination);

    VD3D9Object& object_;
    /// Comes before the effect, which its code serves.
    UniqueModule d3dx_;
    ComPtr<ID3DXEffect> effect_;
    ComPtr<IDirect3DVertexBuffer9> quad_;
    bool ready_ = false;
};
