/*
 * Controls how an overlay surface is shown over the primary one, and flips the surfaces of a
 * chain. AssociateKeying stores a keying at the root, and Blit later reads it to decide whether
 * the overlay is visible and which key colour it shows through. Blit and Flip hold the access of
 * the surfaces they use during the DirectDraw call. After a flip, the physical addresses are
 * passed round the chain to match the memory.
 */
#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"

#include "display/vyxdx/head/accessguard.h"
#include "display/vyxdx/head/vdirectxsurface.h"
#include "host/constants_common.h"

namespace {

constexpr ResultMapping kUpdateOverlayResults[] = {{DDERR_SURFACELOST, DisplayStatus::Lost}};

} // namespace

// Null ends the association but leaves the stored keying and the surface's colour key alone;
// keyingAssociated_ decides whether they count.
DisplayStatus VDDrawBaseSurface::AssociateKeying(const VDirectXKeying* keying) {
    TracedCall trace("VDDrawBaseSurface::AssociateKeying");
    if (&GetRoot() != this)
        return trace.Exit(GetRoot().AssociateKeying(keying));

    const std::lock_guard lock(ElementLock());
    keyingAssociated_ = keying != nullptr;
    if (!keying)
        return trace.Exit(DisplayStatus::Ok);

    // A keying that is not valid leaves the surface's own as it was.
    if (keying->Valid()) {
        const auto& given = *keying->GetKeyingImplementation();
        keying_.SetKeyingColor(given.GetKeyingMode(), given.GetKeyColor(), keying->GetDisplayObject());
    }
    if (GetFormat() & V_UNDERLAY) {
        DDCOLORKEY key = keying_.GetDestinationKey();
        // A refused colour key is only traced, and the association still succeeds. Blit hands the
        // key over again with its own call.
        trace.Failed(surface_->SetColorKey(DDCKEY_DESTOVERLAY, &key));
    }
    return trace.Exit(DisplayStatus::Ok);
}

DisplayStatus VDDrawBaseSurface::SetUnderlayPosition(std::int64_t x, std::int64_t y) {
    TracedCall trace("VDDrawBaseSurface::SetUnderlayPosition");
    const std::lock_guard lock(ElementLock());
    if (!IsValid())
        return trace.Exit(DisplayStatus::NoObject);
    return trace.Exit(CallStatus(trace, surface_->SetOverlayPosition(static_cast<LONG>(x), static_cast<LONG>(y))));
}

// Copies no pixels: it tells DirectDraw which part of this overlay to show and where on the
// primary surface. The destination rectangle is therefore in the primary's coordinates.
DisplayStatus VDDrawBaseSurface::Blit(const DisplayRect* source, const DisplayRect* destination, bool show) {
    TracedCall trace("VDDrawBaseSurface::Blit");
    trace.Rectangle(source);
    trace.Rectangle(destination);
    if (!(description_.ddsCaps.dwCaps & DDSCAPS_OVERLAY))
        return trace.Exit(DisplayStatus::NotAvailable);
    const auto* object = GetDisplayObject();
    auto* primary = object && object->IsValid() ? Of(object->GetPrimarySurface()) : nullptr;
    if (!primary || !primary->IsValid())
        return trace.Exit(DisplayStatus::NoDisplayObject);

    // The primary takes part in the call as well, so access to both surfaces is needed. This is
    // why the primary is checked beforehand.
    const AccessGuard access(*primary, this);
    if (!access)
        return trace.Exit(DisplayStatus::LockFailed);
    if (!IsValid())
        return trace.Exit(DisplayStatus::NoObject);

    const VDDrawBaseSurface& root = GetDDrawRoot();
    const KeyingMode mode = root.keyingAssociated_ ? root.keying_.GetKeyingMode() : KeyingMode::Off;
    // Hidden mode wins over a request to show. Without an associated keying the mode is off, and
    // the overlay appears without a key.
    DWORD flags = show && mode != KeyingMode::Hidden ? DDOVER_SHOW : DDOVER_HIDE;
    // Stays empty unless there is a colour key, so that DirectDraw then gets a null pointer and no
    // effects.
    std::optional<DDOVERLAYFX> effects;
    if (mode == KeyingMode::Color) {
        flags |= DDOVER_KEYDESTOVERRIDE;
        effects = SizedRecord<DDOVERLAYFX>();
        effects->dckDestColorkey = root.keying_.GetDestinationKey();
    }

    auto from = ToOptionalRect(source);
    auto to = ToOptionalRect(destination);
    const HRESULT result = surface_->UpdateOverlay(PointerOrNull(from), primary->GetDDrawSurface(), PointerOrNull(to),
                                                   flags, PointerOrNull(effects));
    return trace.Exit(CallStatus(trace, result, kUpdateOverlayResults));
}

// V_DEFAULT may go without a target, and DirectDraw then moves on to the next surface in the
// chain. Any other index must name an attached surface.
DisplayStatus VDDrawBaseSurface::Flip(std::int64_t index) {
    TracedCall trace("VDDrawBaseSurface::Flip");
    if (!flippingChain_)
        return trace.Exit(DisplayStatus::NotAvailable);
    const AccessGuard access(*this);
    if (!access)
        return trace.Exit(DisplayStatus::LockFailed);
    if (!IsValid())
        return trace.Exit(DisplayStatus::NoObject);

    const auto* target = GetChainImplementation(index);
    if (!target && index != V_DEFAULT)
        return trace.Exit(DisplayStatus::InvalidArgument);
    if (trace.Failed(surface_->Flip(target ? target->GetDDrawSurface() : nullptr, DDFLIP_WAIT)))
        return trace.Exit(DisplayStatus::Failed);
    // Only after a successful flip, as otherwise the memory has not moved and the addresses still
    // fit.
    RotatePhysicalAddresses(index);
    return trace.Exit(DisplayStatus::Ok);
}

// A flip moves the memory from surface to surface, and the physical addresses have to follow it.
void VDDrawBaseSurface::RotatePhysicalAddresses(std::int64_t index) {
    // With surfaces A, B, C and a count of 3, the default visits positions 0 and 1: A gets B's
    // address, B gets C's and C gets A's. Index 1 visits only C, so A and C swap and B keeps its
    // own.
    const std::int64_t first = index == V_DEFAULT ? 0 : index;
    const std::int64_t end = index == V_DEFAULT ? GetSurfaceCount() - 1 : index + 1;
    // Saved first, because the first step of the loop overwrites it; the last receiver needs it at
    // the end.
    const std::uint64_t shown = GetPhysicalAddress();

    VDDrawBaseSurface* receiver = this;
    for (std::int64_t position = first; position < end; ++position) {
        if (auto* giver = Of(GetAttachedSurface(position))) {
            // The giver's address is read before the giver becomes the receiver and loses it. A
            // position without a surface is skipped, and the rotation closes over the gap.
            receiver->UpdateAddressesFromRoot(giver->GetPhysicalAddress());
            receiver = giver;
        }
    }
    receiver->UpdateAddressesFromRoot(shown);
}
