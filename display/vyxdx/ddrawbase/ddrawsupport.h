#pragma once

#include "display/vyxdx/head/comsupport.h"
#include "display/vyxdx/head/directxversion.h"
#include "display/vyxdx/head/tracename.h"

#include <ddraw.h>

/// A DirectDraw record that is zero except for its size field.
template <typename Record>
Record SizedRecord() {
    Record record{};
    record.dwSize = sizeof record;
    return record;
}

/// The interfaces of the levels above plain DirectDraw.
template <DirectXVersion Level>
struct DDrawLevel;

template <>
struct DDrawLevel<DirectXVersion::DirectDraw2> {
    using Object = IDirectDraw2;
    using Surface = IDirectDrawSurface2;
    static constexpr const IID& kObjectId = IID_IDirectDraw2;
    static constexpr const IID& kSurfaceId = IID_IDirectDrawSurface2;
    static constexpr TraceName kObjectName = "VDDraw2Object";
    static constexpr TraceName kSurfaceName = "VDDraw2Surface";
};

template <>
struct DDrawLevel<DirectXVersion::DirectDraw4> {
    using Object = IDirectDraw4;
    using Surface = IDirectDrawSurface4;
    static constexpr const IID& kObjectId = IID_IDirectDraw4;
    static constexpr const IID& kSurfaceId = IID_IDirectDrawSurface4;
    static constexpr TraceName kObjectName = "VDDraw4Object";
    static constexpr TraceName kSurfaceName = "VDDraw4Surface";
};

template <>
struct DDrawLevel<DirectXVersion::DirectDraw7> {
    using Object = IDirectDraw7;
    using Surface = IDirectDrawSurface7;
    static constexpr const IID& kObjectId = IID_IDirectDraw7;
    static constexpr const IID& kSurfaceId = IID_IDirectDrawSurface7;
    static constexpr TraceName kObjectName = "VDDraw7Object";
    static constexpr TraceName kSurfaceName = "VDDraw7Surface";
};

/// Replaces `result` by another interface of `object`. Returns whether there is one; a failure is traced.
template <typename Interface>
bool QueryInterface(const TracedCall& trace, IUnknown& object, const IID& id, ComPtr<Interface>& result) {
    return !trace.Failed(object.QueryInterface(id, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))) &&
           result;
}

/// The status of a CreateSurface that gave no surface. `special` holds the rows in which a caller differs from the
/// rest.
DisplayStatus CreateSurfaceFailure(HRESULT result, std::span<const ResultMapping> special = {});
DisplayStatus RestoreStatus(const TracedCall& trace, HRESULT result);
DisplayStatus BltStatus(const TracedCall& trace, HRESULT result);

/// Yields until the blits into a surface have ended, or DirectDraw says that they never will.
DisplayStatus WaitForBlt(const TracedCall& trace, IDirectDrawSurface& surface);

/// The effects of a colour fill.
DDBLTFX FillEffects(DWORD pixel);
