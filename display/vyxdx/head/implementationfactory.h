#pragma once

#include "display/vyxdx/head/brv0protocol.h"
#include "display/vyxdx/head/surfacerequest.h"
#include "display/vyxdx/head/vdirectxlut.h"

struct AdapterIdentity;
class VBrv0Service;
class VDirectXSurfaceImplementation;

// The one place that knows which class implements which front at which DirectX version. Each function answers null when
// memory is exhausted, or when the version has no such class, which it traces as an error.

using ImplementationPtr = std::unique_ptr<VDirectXElementImplementation>;

ImplementationPtr CreateObjectImplementation(DirectXVersion version, VDirectXObject& front,
                                             const AdapterIdentity* identity, bool ownDevice);
ImplementationPtr CreateCapsImplementation(VDirectXObject& owner);
ImplementationPtr CreateServiceImplementation(DirectXVersion version, VBrv0Service& front,
                                              Brv0Interface interfaceNumber);
ImplementationPtr CreateSurfaceImplementation(VDirectXSurface& front, VDirectXObject& displayObject,
                                              const SurfaceRequest& request);
ImplementationPtr CreateSubSurfaceImplementation(VDirectXSurface& front, VDirectXSurfaceImplementation& parent,
                                                 const SubSurfaceArea& area);
ImplementationPtr CreateHostSurfaceImplementation(VDirectXSurface& front, VDirectXObject& displayObject,
                                                  const SurfaceRequest& request, const HostPixels& pixels);
ImplementationPtr CreateKeyingImplementation();
ImplementationPtr CreateLutImplementation(VDirectXObject& displayObject, const LutEntries& entries);

/// Gives up the process-wide Direct3D entry objects.
void ReleaseDirect3DBases();
