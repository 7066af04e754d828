/*
 * Creates a DirectDraw clipper, ties it to a window and keeps a table of the surfaces that use it.
 * Construction registers the clipper with its display object, and Free undoes everything in
 * reverse: first the surfaces let go, then the display object forgets the clipper, and only then
 * are the interfaces released. The destructor and Release both go through Free, which may run more
 * than once.
 */
#include "display/vyxdx/ddrawbase/vddrawbaseclipper.h"

#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/pointertable.h"

#include <thread>

VDDrawBaseClipper::VDDrawBaseClipper(VDDrawBaseObject* object) : object_(object) {
    const TracedCall trace("VDDrawBaseClipper::VDDrawBaseClipper");
    if (!object || !object->IsValid())
        return;
    if (trace.Failed(object->GetDirectDraw()->CreateClipper(0, clipper_.GetAddressOf(), nullptr)) || !clipper_) {
        status_ = DisplayStatus::CreationFailed;
        return;
    }
    // This reference keeps the DirectDraw object alive for as long as the clipper made from it
    // exists.
    directDraw_ = object->GetDirectDraw();
    object->AssociateClipper(*this);
    status_ = DisplayStatus::Ok;
}

VDDrawBaseClipper::~VDDrawBaseClipper() {
    const TracedCall trace("VDDrawBaseClipper::~VDDrawBaseClipper");
    Free();
}

DisplayStatus VDDrawBaseClipper::SetHWnd(HWND window) {
    TracedCall trace("VDDrawBaseClipper::SetHWnd");
    const std::lock_guard lock(lock_);
    if (!IsValid())
        return trace.Exit(DisplayStatus::InvalidClipper);
    if (trace.Failed(clipper_->SetHWnd(0, window)))
        return trace.Exit(DisplayStatus::Failed);
    // The window is recorded only once DirectDraw has accepted it, so after a failure GetWindow
    // still gives the former one.
    window_ = window;
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseClipper::AddSurface(VDDrawBaseSurface& surface) {
    TracedCall trace("VDDrawBaseClipper::AddSurface");
    const std::lock_guard lock(lock_);
    if (!surface.IsValid())
        return trace.Exit(DisplayStatus::NoObject);
    // Nothing looks for duplicates, so a surface added twice stands in the table twice.
    surfaces_.push_back(&surface);
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseClipper::RemoveSurface(VDDrawBaseSurface& surface) {
    TracedCall trace("VDDrawBaseClipper::RemoveSurface");
    const std::lock_guard lock(lock_);
    return trace.Exit(RemoveUnordered(surfaces_, &surface) ? DisplayStatus::Ok : DisplayStatus::NotInTable);
}

void VDDrawBaseClipper::Free() {
    const TracedCall trace("VDDrawBaseClipper::Free");
    std::unique_lock lock(lock_);
    // A surface's element lock comes before this one, so a surface is told only when its lock is free at once. The
    // thread that holds it may be on its way to remove the surface from this clipper: it is let in between two tries.
    for (;;) {
        // Surfaces that could be told leave the table at once; the others stay for the next round.
        std::erase_if(surfaces_, [](VDDrawBaseSurface* surface) { return surface->TryClipperIsGone(); });
        if (surfaces_.empty())
            break;
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    // Only a clipper that was really created was registered, so object_ is not null here. A second
    // Free finds clipper_ empty and skips this.
    if (clipper_)
        object_->UnassociateClipper(*this);

    // The clipper goes before the DirectDraw object that made it.
    clipper_.Reset();
    directDraw_.Reset();
    object_ = nullptr;
    window_ = nullptr;
    status_ = DisplayStatus::NotSetUp;
}

void VDDrawBaseClipper::Release() {
    const TracedCall trace("VDDrawBaseClipper::Release");
    Free();
    // Must follow Free, which sets the status to NotSetUp.
    status_ = DisplayStatus::NoDisplayObject;
}
