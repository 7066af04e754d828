#pragma once

#include "sim/adapter/adapter.h"

#include <ddraw.h>

#include <optional>

/// How tests watch and disturb the real DirectDraw, once the adapter is attached. Any thread may call.
namespace sim {

/// The calls that are logged and that can be made to fail. Those of several levels count as one.
enum class DDrawCall {
    Blt,
    CreateClipper,
    CreateSurface,
    Flip,
    GetBltStatus,
    GetDC,
    GetDeviceIdentifier,
    GetScanLine,
    IsLost,
    Lock,
    PageLock,
    PageUnlock,
    Restore,
    SetClipper,
    SetColorKey,
    SetOverlayPosition,
    TestCooperativeLevel,
    Unlock,
    UpdateOverlay,
    WaitForVerticalBlank,
};

struct DDrawLogEntry {
    DDrawCall call;
    /// The call's flags; for a new surface, the caps asked for.
    DWORD flags = 0;
    /// The destination or locked rectangle; for a new surface, its size.
    std::optional<RECT> rect = {};
    std::optional<RECT> sourceRect = {};
    /// The fill value or the colour key.
    DWORD color = 0;
};

SIMADAPTER_API std::vector<DDrawLogEntry> DDrawLog(DDrawCall call);
SIMADAPTER_API void ClearDDrawLog();

/// Makes calls answer `result` without reaching DirectDraw.
SIMADAPTER_API void FailDDrawCall(DDrawCall call, HRESULT result, FaultSchedule schedule = {});
/// Makes the plain object and the plain surfaces deny one of their later interfaces.
SIMADAPTER_API void WithholdInterface(const GUID& id);

/// Makes every surface in video memory lost until it is restored.
SIMADAPTER_API void LoseSurfaces();
/// Also makes them impossible to restore, and every existing DirectDraw object report the wrong mode.
SIMADAPTER_API void ChangeDisplayMode();

/// The surfaces made by CreateSurface that DirectDraw has not destroyed yet.
SIMADAPTER_API int LiveDDrawSurfaces();

} // namespace sim
