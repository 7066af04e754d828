#include "display/vyxdx/head/implementationfactory.h"

#include "display/vyxdx/d3d10/vd3d10caps.h"
#include "display/vyxdx/d3d10/vd3d10surface.h"
#include "display/vyxdx/d3d11/vd3d11caps.h"
#include "display/vyxdx/d3d11/vd3d11surface.h"
#include "display/vyxdx/d3d9/vd3d9base.h"
#include "display/vyxdx/d3d9/vd3d9brv0service.h"
#include "display/vyxdx/d3d9/vd3d9caps.h"
#include "display/vyxdx/d3d9/vd3d9surface.h"
#include "display/vyxdx/ddraw7/vddraw7caps.h"
#include "display/vyxdx/ddraw7/vddraw7surface.h"
#include "display/vyxdx/ddrawbase/vddrawbasebrv0service.h"
#include "display/vyxdx/ddrawbase/vddrawbaselut.h"
#include "display/vyxdx/head/vdirectxobject.h"

namespace {

using enum DirectXVersion;

constexpr const char* kNoInterface = "No interface to implement";
constexpr const char* kUnknownImplementation = "Unknown DirectX implementation";

ImplementationPtr Refuse(const char* error, TracePlace place = TracePlace::current()) {
    TraceDisplayError(error, place);
    return nullptr;
}

ImplementationPtr RefuseSurface(DirectXVersion version) {
    if (version == DirectX8)
        return Refuse("Unimplemented DX surface interface");
    return Refuse(version == None ? kNoInterface : kUnknownImplementation);
}

/// The implementation of a display object whose version says that it is of this class.
template <typename Object>
Object* ObjectAs(const VDirectXObject& front) {
    return static_cast<Object*>(front.GetObjectImplementation());
}

template <typename Surface>
ImplementationPtr CreateSubSurfaceAs(VDirectXSurface& front, VDirectXSurfaceImplementation& parent,
                                     const SubSurfaceArea& area) {
    return TryCreate<Surface>(&front, static_cast<Surface*>(&parent), area);
}

} // namespace

ImplementationPtr CreateObjectImplementation(DirectXVersion version, VDirectXObject& front,
                                             const AdapterIdentity* identity, bool ownDevice) {
    switch (version) {
    case DirectDraw:
        return TryCreate<VDDrawBaseObject>(front, front.GetAdapterGuid());
    case DirectDraw2:
        return TryCreate<VDDraw2Object>(front, front.GetAdapterGuid());
    case DirectDraw4:
        return TryCreate<VDDraw4Object>(front, front.GetAdapterGuid());
    case DirectDraw7:
        return TryCreate<VDDraw7Object>(front, front.GetAdapterGuid());
    case Direct3D9:
        return TryCreate<VD3D9Object>(&front, front.GetAdapterIndex(), identity, ownDevice);
    case Direct3D10:
        return TryCreate<VD3D10Object>(&front, front.GetAdapterIndex());
    case Direct3D11:
        return TryCreate<VD3D11Object>(&front, front.GetAdapterIndex());
    case DirectX8:
        return Refuse("Interface not yet supported");
    case None:
        return nullptr;
    default:
        return Refuse("Unknown interface");
    }
}

ImplementationPtr CreateCapsImplementation(VDirectXObject& owner) {
    switch (owner.GetVersion()) {
    case DirectDraw:
    case DirectDraw2:
        return TryCreate<VDDrawBaseCaps>(*ObjectAs<VDDrawBaseObject>(owner));
    case DirectDraw4:
        return TryCreate<VDDraw4Caps>(*ObjectAs<VDDraw4Object>(owner));
    case DirectDraw7:
        return TryCreate<VDDraw7Caps>(*ObjectAs<VDDraw7Object>(owner));
    case Direct3D9:
        return TryCreate<VD3D9Caps>(*ObjectAs<VD3D9Object>(owner));
    case Direct3D10:
        return TryCreate<VD3D10Caps>(owner);
    case Direct3D11:
        return TryCreate<VD3D11Caps>(owner);
    case DirectX8:
        return Refuse("Caps interface not implemented yet");
    case None:
        return Refuse(kNoInterface);
    default:
        return Refuse(kUnknownImplementation);
    }
}

ImplementationPtr CreateServiceImplementation(DirectXVersion version, VBrv0Service& front,
                                              Brv0Interface interfaceNumber) {
    if (IsDirectDraw(version))
        return TryCreate<VDDrawBaseBrv0Service>(front, interfaceNumber);
    switch (version) {
    case Direct3D9:
        // One implementation serves both interface numbers: it opens its channel for either.
        return TryCreate<VD3D9Brv0Service>(front, interfaceNumber);
    case DirectX8:
    case Direct3D10:
    case Direct3D11:
        return Refuse("Not implemented yet");
    case None:
        return Refuse(kNoInterface);
    default:
        return Refuse("Unknown implementation");
    }
}

ImplementationPtr CreateSurfaceImplementation(VDirectXSurface& front, VDirectXObject& displayObject,
                                              const SurfaceRequest& request) {
    switch (const DirectXVersion version = displayObject.GetVersion()) {
    case DirectDraw:
        return TryCreate<VDDrawBaseSurface>(&front, ObjectAs<VDDrawBaseObject>(displayObject), request);
    case DirectDraw2:
        return TryCreate<VDDraw2Surface>(&front, ObjectAs<VDDrawBaseObject>(displayObject), request);
    case DirectDraw4:
        return TryCreate<VDDraw4Surface>(&front, ObjectAs<VDDrawBaseObject>(displayObject), request);
    case DirectDraw7:
        return TryCreate<VDDraw7Surface>(&front, ObjectAs<VDDrawBaseObject>(displayObject), request);
    case Direct3D9:
        return TryCreate<VD3D9Surface>(&front, ObjectAs<VD3D9Object>(displayObject), request);
    case Direct3D10:
        return TryCreate<VD3D10Surface>(&front, ObjectAs<VD3D10Object>(displayObject), request);
    case Direct3D11:
        return TryCreate<VD3D11Surface>(&front, ObjectAs<VD3D11Object>(displayObject), request);
    default:
        return RefuseSurface(version);
    }
}

ImplementationPtr CreateSubSurfaceImplementation(VDirectXSurface& front, VDirectXSurfaceImplementation& parent,
                                                 const SubSurfaceArea& area) {
    switch (const DirectXVersion version = parent.GetVersion()) {
    case DirectDraw:
        return CreateSubSurfaceAs<VDDrawBaseSurface>(front, parent, area);
    case DirectDraw2:
        return CreateSubSurfaceAs<VDDraw2Surface>(front, parent, area);
    case DirectDraw4:
        return CreateSubSurfaceAs<VDDraw4Surface>(front, parent, area);
    case DirectDraw7:
        return CreateSubSurfaceAs<VDDraw7Surface>(front, parent, area);
    case Direct3D9:
        return CreateSubSurfaceAs<VD3D9Surface>(front, parent, area);
    case Direct3D10:
        return CreateSubSurfaceAs<VD3D10Surface>(front, parent, area);
    case Direct3D11:
        return CreateSubSurfaceAs<VD3D11Surface>(front, parent, area);
    default:
        return RefuseSurface(version);
    }
}

ImplementationPtr CreateHostSurfaceImplementation(VDirectXSurface& front, VDirectXObject& displayObject,
                                                  const SurfaceRequest& request, const HostPixels& pixels) {
    const DirectXVersion version = displayObject.GetVersion();
    if (version == DirectDraw7)
        return TryCreate<VDDraw7Surface>(&front, ObjectAs<VDDraw7Object>(displayObject), request, pixels);
    if (IsDirectDraw(version) || IsDirect3D(version) || version == DirectX8)
        return Refuse("Interface does not support creation over user memory");
    return RefuseSurface(version);
}

ImplementationPtr CreateKeyingImplementation() {
    return TryCreate<VDDrawBaseKeying>();
}

ImplementationPtr CreateLutImplementation(VDirectXObject& displayObject, const LutEntries& entries) {
    if (!displayObject.Valid() || !IsDirectDraw(displayObject.GetVersion()))
        return Refuse(kNoInterface);
    return TryCreate<VDDrawBaseLut>(*ObjectAs<VDDrawBaseObject>(displayObject), entries);
}

void ReleaseDirect3DBases() {
    VD3D9Base::ReleaseInstance();
    VD3D10Base::ReleaseInstance();
    VD3D11Base::ReleaseInstance();
}
