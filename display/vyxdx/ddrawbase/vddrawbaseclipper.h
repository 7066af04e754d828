#pragma once

#include "display/vyxdx/ddrawbase/ddrawsupport.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/tracedlock.h"

#include <atomic>

class VDDrawBaseObject;
class VDDrawBaseSurface;

/// Limits the drawing on some surfaces to the visible part of a window. Whoever makes it owns it; its DirectDraw object
/// releases it at the latest when that goes.
///
/// The clipper lock guards all of it, and is taken inside a surface's element lock. No other thread may use the
/// surfaces while their clipper is being freed.
class VDDrawBaseClipper {
public:
    explicit VDDrawBaseClipper(VDDrawBaseObject* object);
    VDDrawBaseClipper(const VDDrawBaseClipper&) = delete;
    VDDrawBaseClipper& operator=(const VDDrawBaseClipper&) = delete;
    ~VDDrawBaseClipper();

    bool IsValid() const { return status_ == DisplayStatus::Ok; }
    DisplayStatus GetStatus() const { return status_; }
    HWND GetWindow() const { return window_; }
    IDirectDrawClipper* GetDDrawClipper() const { return clipper_.Get(); }

    DisplayStatus SetHWnd(HWND window);
    DisplayStatus AddSurface(VDDrawBaseSurface& surface);
    DisplayStatus RemoveSurface(VDDrawBaseSurface& surface);

    /// Takes the clipper off its surfaces and gives it back to DirectDraw.
    void Free();
    /// `Free`, and the status `NoDisplayObject`.
    void Release();

private:
    TracedLock lock_;
    std::atomic<DisplayStatus> status_ = DisplayStatus::NotSetUp;
    VDDrawBaseObject* object_;
    std::atomic<HWND> window_ = nullptr;
    /// A clipper does not keep alive the object that made it.
    ComPtr<IDirectDraw> directDraw_;
    ComPtr<IDirectDrawClipper> clipper_;
    DisplayTable<VDDrawBaseSurface*> surfaces_;
};
