#include "display/vyxdx/d3d11/vd3d11surface.h"

namespace {

constexpr std::int64_t kBufferElementsPerUnit = 4;
constexpr UINT kBufferBindings = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;

template <typename Description, typename Kind>
D3D11_USAGE DescribedUsage(Kind& resource) {
    Description description{};
    resource.GetDesc(&description);
    return description.Usage;
}

} // namespace

VD3D11Surface::VD3D11Surface(VDirectXSurface* owner, VD3D11Object* object, const SurfaceRequest& request)
    : VD3D1xSurface(owner, object) {
    const TracedCall trace("VD3D11Surface::VD3D11Surface");
    Construct(request);
}

DisplayStatus VD3D11Surface::CreateResources(const SurfaceRequest& request, DXGI_FORMAT format) {
    if (!IsBufferAttribute(request.attribute))
        return VD3D1xSurface::CreateResources(request, format);

    const auto create = [&](Slot& slot, D3D11_USAGE usage, UINT cpuAccess, UINT bindings, UINT miscFlags) {
        ComPtr<ID3D11Buffer> buffer;
        const DisplayStatus status = Device().CreateBuffer(request.width * kBufferElementsPerUnit, usage, cpuAccess,
                                                           bindings, miscFlags, nullptr, buffer);
        slot.enabled = true;
        slot.resource = buffer.Get();
        return status;
    };
    const DisplayStatus status =
        create(slots_->buffer, D3D11_USAGE_DEFAULT, 0, kBufferBindings, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    return Failed(status) ? status
                          : create(slots_->stagingBuffer, D3D11_USAGE_STAGING, D3D11Level::kCpuReadWrite, 0, 0);
}

VD3D11Surface::Mapping VD3D11Surface::Map(ID3D11Resource& resource, D3D11_MAP type) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    const DisplayStatus status = Device().MapResource(&resource, 0, type, 0, mapped);
    return {status, mapped.pData, mapped.RowPitch};
}

DisplayStatus VD3D11Surface::Unmap(ID3D11Resource& resource) {
    return Device().UnmapResource(&resource, 0);
}

D3D11_USAGE VD3D11Surface::UsageOf(ID3D11Resource& resource) const {
    if (GetD3DTexture())
        return DescribedUsage<D3D11_TEXTURE2D_DESC>(static_cast<ID3D11Texture2D&>(resource));
    return DescribedUsage<D3D11_BUFFER_DESC>(static_cast<ID3D11Buffer&>(resource));
}
