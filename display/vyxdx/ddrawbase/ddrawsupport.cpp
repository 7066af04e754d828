/*
 * Translates the HRESULTs of creating, restoring and blitting DirectDraw surfaces into
 * DisplayStatus values, with one table for each kind of call. The surface and service classes pass
 * their results through these functions, so that a DirectDraw error gets the same status wherever
 * it arises unless a caller supplies its own rows. WaitForBlt polls a surface and ends in the same
 * mapping as the blits.
 */
#include "display/vyxdx/ddrawbase/ddrawsupport.h"

namespace {

using enum DisplayStatus;

constexpr ResultMapping kCreateSurfaceResults[] = {
    {E_OUTOFMEMORY, OutOfMemory},
    {DDERR_OUTOFVIDEOMEMORY, OutOfMemory},
    {E_INVALIDARG, InvalidArgument},
    {DDERR_INVALIDCAPS, InvalidArgument},
    {DDERR_INVALIDPIXELFORMAT, InvalidArgument},
    {DDERR_NOALPHAHW, NotAvailable},
    {DDERR_NOFLIPHW, NotAvailable},
    {DDERR_NOOVERLAYHW, NotAvailable},
    {DDERR_NOZBUFFERHW, NotAvailable},
    {DDERR_NODIRECTDRAWHW, NotAvailable},
    {DDERR_UNSUPPORTEDMODE, NotAvailable},
    {DDERR_NOMIPMAPHW, NotAvailable},
};

constexpr ResultMapping kRestoreResults[] = {
    {E_NOTIMPL, NotAvailable},
    {E_OUTOFMEMORY, OutOfMemory},
    {E_INVALIDARG, InvalidArgument},
    {DDERR_WRONGMODE, WrongMode},
    {DDERR_IMPLICITLYCREATED, ImplicitlyCreated},
};

// DDERR_SURFACELOST has no row because BltStatus answers it before the table is consulted.
constexpr ResultMapping kBltResults[] = {
    {E_INVALIDARG, InvalidArgument},
    {DDERR_INVALIDCLIPLIST, InvalidArgument},
    {DDERR_INVALIDRECT, InvalidArgument},
    {DDERR_NOCLIPLIST, InvalidArgument},
    {E_NOTIMPL, NotAvailable},
    {DDERR_NOALPHAHW, NotAvailable},
    {DDERR_NOMIRRORHW, NotAvailable},
    {DDERR_NORASTEROPHW, NotAvailable},
    {DDERR_NOROTATIONHW, NotAvailable},
    {DDERR_NOSTRETCHHW, NotAvailable},
    {DDERR_NOZBUFFERHW, NotAvailable},
    {DDERR_NOBLTHW, NotAvailable},
    {DDERR_NODDROPSHW, NotAvailable},
};

} // namespace

// The inner lookup supplies the answer for results that special does not list, so a caller's row
// wins over the common one: DDERR_UNSUPPORTEDMODE is NotAvailable unless special says otherwise.
DisplayStatus CreateSurfaceFailure(HRESULT result, std::span<const ResultMapping> special) {
    return MapResult(result, special, MapResult(result, kCreateSurfaceResults, DisplayStatus::CreationFailed));
}

DisplayStatus RestoreStatus(const TracedCall& trace, HRESULT result) {
    return CallStatus(trace, result, kRestoreResults);
}

DisplayStatus BltStatus(const TracedCall& trace, HRESULT result) {
    // Every blit fails like this until the surface is restored, which is not worth an error each.
    return result == DDERR_SURFACELOST ? DisplayStatus::Lost : CallStatus(trace, result, kBltResults);
}

DisplayStatus WaitForBlt(const TracedCall& trace, IDirectDrawSurface& surface) {
    HRESULT result;
    // Only DDERR_WASSTILLDRAWING keeps the loop going, and there is no time limit. A surface lost
    // meanwhile ends it and yields Lost.
    while ((result = surface.GetBltStatus(DDGBS_ISBLTDONE)) == DDERR_WASSTILLDRAWING)
        SwitchToThread();
    return BltStatus(trace, result);
}

DDBLTFX FillEffects(DWORD pixel) {
    auto effects = SizedRecord<DDBLTFX>();
    effects.dwFillColor = pixel;
    return effects;
}
