/*
 * Gathers the Direct3D 10 types, flags and limits under names that D3D11Level also uses, so one
 * template can be compiled for either API. It holds no changing state; the object, surface and
 * caps templates receive it as their argument. A name that shared templates use has to exist in
 * both structures.
 */
#pragma once

#include "display/vyxdx/d3d10/vd3d10base.h"
#include "display/vyxdx/dxgi/dxgiformat.h"
#include "display/vyxdx/head/tracename.h"

/// Direct3D 10's types and values, for the templates that Direct3D 10 and 11 share.
struct D3D10Level {
    using Base = VD3D10Base;
    using Device = ID3D10Device;
    /// The device takes its commands itself.
    using Context = ID3D10Device;
    /// What a surface keeps its image in: always a texture.
    using Resource = ID3D10Texture2D;
    using Texture = ID3D10Texture2D;
    using TextureDesc = D3D10_TEXTURE2D_DESC;
    using Box = D3D10_BOX;
    using Usage = D3D10_USAGE;
    using MapType = D3D10_MAP;

    static constexpr DirectXVersion kVersion = DirectXVersion::Direct3D10;
    static constexpr TraceName kObjectName{"VD3D10Object"};
    static constexpr TraceName kSurfaceName{"VD3D10Surface"};
    static constexpr TraceName kCapsName{"VD3D10Caps"};
    // Bound by reference, so templates reach the right lookup through the level without naming it.
    static constexpr auto& BitsPerPixel = DxgiFormatBitsPerPixel;

    static constexpr Usage kDefaultUsage = D3D10_USAGE_DEFAULT;
    static constexpr Usage kStagingUsage = D3D10_USAGE_STAGING;
    static constexpr UINT kCpuReadWrite = D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE;
    // Lacks the unordered access flag that D3D11Level adds.
    static constexpr UINT kTextureBindings = D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET;

    static constexpr MapType kMapRead = D3D10_MAP_READ;
    static constexpr MapType kMapWrite = D3D10_MAP_WRITE;
    static constexpr MapType kMapReadWrite = D3D10_MAP_READ_WRITE;

    static constexpr std::int64_t kMaxTextureSize = D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    static constexpr const wchar_t* kMaxSizeXSetting = L"D3D10MaxTextureSizeX";
    static constexpr const wchar_t* kMaxSizeYSetting = L"D3D10MaxTextureSizeY";
};
