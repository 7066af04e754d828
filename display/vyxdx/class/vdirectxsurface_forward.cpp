/*
 * Passes calls on a surface on to its implementation object and traces them. Most methods are one
 * call to Forward, which looks the implementation up on each call and answers with a fallback
 * value when there is none, so a surface without an implementation can still be asked. ChildMove
 * also keeps the new area on success, while IsLost and SetUnmapOnUnlock do their own lookup
 * because Forward's fallback or single call does not fit them.
 */
#include "display/vyxdx/head/vdirectxsurface.h"

namespace {

using Implementation = VDirectXSurfaceImplementation;

// Arguments are taken by value, and the result type comes from the member pointer. Both outcomes
// must give the same return type, or the deduced `auto` fails to compile.
template <typename Operation, typename... Arguments>
auto Forward(const VDirectXSurface& surface, const char* name, Operation operation, Arguments... arguments) {
    using Result = std::invoke_result_t<Operation, Implementation*, Arguments...>;
    TracedCall trace(name);
    if (auto* implementation = surface.GetSurfaceImplementation())
        return trace.Exit((implementation->*operation)(arguments...));
    // A status has a value for the missing implementation. Other types get their value-initialised
    // form, such as 0 for a size, false for a bool or null for a pointer.
    if constexpr (std::is_same_v<Result, DisplayStatus>)
        return trace.Exit(DisplayStatus::NoObject);
    else
        return trace.Exit(Result{});
}

} // namespace

std::int64_t VDirectXSurface::GetSizeX() const {
    return Forward(*this, "VDirectXSurface::GetSizeX", &Implementation::GetSizeX);
}

std::int64_t VDirectXSurface::GetSizeY() const {
    return Forward(*this, "VDirectXSurface::GetSizeY", &Implementation::GetSizeY);
}

std::int64_t VDirectXSurface::GetSizeBit() const {
    return Forward(*this, "VDirectXSurface::GetSizeBit", &Implementation::GetSizeBit);
}

std::int64_t VDirectXSurface::GetBitsPerPixel() const {
    return Forward(*this, "VDirectXSurface::GetBitsPerPixel", &Implementation::GetBitsPerPixel);
}

std::int64_t VDirectXSurface::GetNbBands() const {
    return Forward(*this, "VDirectXSurface::GetNbBands", &Implementation::GetNbBands);
}

std::int64_t VDirectXSurface::GetPitch() const {
    return Forward(*this, "VDirectXSurface::GetPitch", &Implementation::GetPitch);
}

SurfaceAttribute VDirectXSurface::GetFormat() const {
    return Forward(*this, "VDirectXSurface::GetFormat", &Implementation::GetFormat);
}

std::uint64_t VDirectXSurface::GetSurfaceAddress() const {
    return Forward(*this, "VDirectXSurface::GetSurfaceAddress", &Implementation::GetSurfaceAddress);
}

std::uint64_t VDirectXSurface::GetPhysicalAddress() const {
    return Forward(*this, "VDirectXSurface::GetPhysicalAddress", &Implementation::GetPhysicalAddress);
}

std::int64_t VDirectXSurface::GetSurfaceCount() const {
    return Forward(*this, "VDirectXSurface::GetSurfaceCount", &Implementation::GetSurfaceCount);
}

// Null stands for a missing implementation as well as for an index that holds no surface.
VDirectXSurface* VDirectXSurface::GetAttachedSurface(std::int64_t index) const {
    return Forward(*this, "VDirectXSurface::GetAttachedSurface", &Implementation::GetAttachedSurface, index);
}

HDC VDirectXSurface::GetDC() {
    return Forward(*this, "VDirectXSurface::GetDC", &Implementation::GetDC);
}

DisplayStatus VDirectXSurface::ReleaseDC(HDC context) {
    return Forward(*this, "VDirectXSurface::ReleaseDC", &Implementation::ReleaseDC, context);
}

bool VDirectXSurface::IsHostAccessible() const {
    return Forward(*this, "VDirectXSurface::IsHostAccessible", &Implementation::IsHostAccessible);
}

bool VDirectXSurface::IsUnmapOnUnlock() const {
    return Forward(*this, "VDirectXSurface::IsUnmapOnUnlock", &Implementation::IsUnmapOnUnlock);
}

DisplayStatus VDirectXSurface::Update() {
    return Forward(*this, "VDirectXSurface::Update", &Implementation::Update);
}

DisplayStatus VDirectXSurface::ReleaseVideoMemResources() {
    return Forward(*this, "VDirectXSurface::ReleaseVideoMemResources", &Implementation::ReleaseVideoMemResources);
}

DisplayStatus VDirectXSurface::Restore() {
    return Forward(*this, "VDirectXSurface::Restore", &Implementation::Restore);
}

DisplayStatus VDirectXSurface::AssociateKeying(const VDirectXKeying* keying) {
    return Forward(*this, "VDirectXSurface::AssociateKeying", &Implementation::AssociateKeying, keying);
}

DisplayStatus VDirectXSurface::UpdateUnderlayCurrentPosition() {
    return Forward(*this, "VDirectXSurface::UpdateUnderlayCurrentPosition",
                   &Implementation::UpdateUnderlayCurrentPosition);
}

DisplayStatus VDirectXSurface::ChildMove(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    // area_ changes only on success, so a refused move leaves the old area for a restore.
    const auto status = Forward(*this, "VDirectXSurface::ChildMove", &Implementation::ChildMove, x, y, width, height);
    // A restore makes the sub-surface again where it is now.
    if (!Failed(status))
        area_ = {x, y, width, height};
    return status;
}

// The timeout is fixed at 0 here; callers of the implementation can choose a longer one.
SurfaceAccess VDirectXSurface::WaitForAccess() {
    return Forward(*this, "VDirectXSurface::WaitForAccess", &Implementation::WaitForAccess, DWORD{0});
}

// Without an implementation the surface counts as lost. Forward would answer false in that case,
// so this method makes the test itself.
bool VDirectXSurface::IsLost() {
    TracedCall trace("VDirectXSurface::IsLost");
    return trace.Exit(!GetImplementation() || GetSurfaceImplementation()->IsLost());
}

// Without an implementation nothing is set, and Update supplies the NoObject status. Otherwise the
// flag is in place before Update runs its lock and unlock, and the result of that pair is
// returned.
DisplayStatus VDirectXSurface::SetUnmapOnUnlock(bool unmap) {
    TracedCall trace("VDirectXSurface::SetUnmapOnUnlock");
    if (auto* implementation = GetSurfaceImplementation())
        implementation->SetUnmapOnUnlock(unmap);
    return trace.Exit(Update());
}
