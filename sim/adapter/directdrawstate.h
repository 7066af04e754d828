#pragma once

#include "sim/adapter/comhook.h"
#include "sim/adapter/directdraw.h"
#include "sim/adapter/surfaceservice.h"

// What the DirectDraw hooks share with the calls that steer them.

namespace sim {

/// Patches the tables of the real DirectDraw, and keeps it loaded.
void HookDirectDraw();
void ResetDirectDraw();

/// Logs a call. Returns the result that it is to be failed with, if any.
std::optional<HRESULT> Intercept(const DDrawLogEntry& entry);
bool IsWithheld(const GUID& id);

/// Notes that an object belongs to the present display mode.
void NoteNewObject(const IDirectDraw* object);
bool IsOfEarlierMode(const IDirectDraw* object);

class DDrawSurfaceNote : public SurfaceNote {
public:
    explicit DDrawSurfaceNote(bool inVideoMemory);
    ~DDrawSurfaceNote() override;

    bool IsLost() const;
    /// Returns false when the surface is of an earlier display mode.
    bool Restore();

    /// The format asked for, when the real surface has another.
    std::optional<DDPIXELFORMAT> pretendedFormat;
    std::optional<ServiceChannel> channel;

private:
    const bool inVideoMemory_;
    const int mode_;
    std::atomic<int> lossesSeen_;
};

} // namespace sim
