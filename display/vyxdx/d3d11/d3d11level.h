/*
 * Gathers the Direct3D 11 counterparts of the names in D3D10Level, so the same templates compile
 * for both APIs. It differs in more than prefixes: commands go to a separate context instead of
 * the device, and a surface's resource has the general type ID3D11Resource, so shared code must
 * not assume that Resource and Texture are one type.
 */
#pragma once

#include "display/vyxdx/d3d11/vd3d11base.h"
#include "display/vyxdx/dxgi/dxgiformat.h"
#include "display/vyxdx/head/tracename.h"

/// Direct3D 11's types and values, for the templates that Direct3D 10 and 11 share.
struct D3D11Level {
    using Base = VD3D11Base;
    using Device = ID3D11Device;
    /// What takes the device's commands.
    using Context = ID3D11DeviceContext;
    /// What a surface keeps its image in: a texture or a buffer.
    using Resource = ID3D11Resource;
    using Texture = ID3D11Texture2D;
    using TextureDesc = D3D11_TEXTURE2D_DESC;
    using Box = D3D11_BOX;
    using Usage = D3D11_USAGE;
    using MapType = D3D11_MAP;

    static constexpr DirectXVersion kVersion = DirectXVersion::Direct3D11;
    static constexpr TraceName kObjectName{"VD3D11Object"};
    static constexpr TraceName kSurfaceName{"VD3D11Surface"};
    static constexpr TraceName kCapsName{"VD3D11Caps"};
    // A different lookup from the one D3D10Level binds to the same name.
    static constexpr auto& BitsPerPixel = DxgiFormatBitsPerPixelD3D11;

    static constexpr Usage kDefaultUsage = D3D11_USAGE_DEFAULT;
    static constexpr Usage kStagingUsage = D3D11_USAGE_STAGING;
    static constexpr UINT kCpuReadWrite = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    // Adds unordered access to the two bindings that D3D10Level lists.
    static constexpr UINT kTextureBindings =
        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_UNORDERED_ACCESS;

    static constexpr MapType kMapRead = D3D11_MAP_READ;
    static constexpr MapType kMapWrite = D3D11_MAP_WRITE;
    static constexpr MapType kMapReadWrite = D3D11_MAP_READ_WRITE;

    static constexpr std::int64_t kMaxTextureSize = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    static constexpr const wchar_t* kMaxSizeXSetting = L"D3D11MaxTextureSizeX";
    static constexpr const wchar_t* kMaxSizeYSetting = L"D3D11MaxTextureSizeY";
};
