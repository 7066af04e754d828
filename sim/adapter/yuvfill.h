#pragma once

#include <ddraw.h>

#include <optional>

namespace sim {

/// Fills a rectangle of a YUV surface (all of it when none is given) with a fill value laid out as Y << 16 | U << 8 |
/// V, writing the memory itself, for a DirectDraw that fills only RGB surfaces. Nothing when the surface is not one
/// of the YUV layouts known here; otherwise what locking it answered.
std::optional<HRESULT> FillYuv(IDirectDrawSurface* surface, const RECT* rect, DWORD fill);

} // namespace sim
