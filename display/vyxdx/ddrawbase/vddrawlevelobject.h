#pragma once

#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"

/// Adds the interface of one DirectDraw level to the object of the level below. The plain interface stays in use for
/// everything that it can do.
template <DirectXVersion Level, typename Below>
class VDDrawLevelObject : public Below {
public:
    using Interface = typename DDrawLevel<Level>::Object;

    VDDrawLevelObject(VDirectXObject& owner, const GUID* adapterGuid) : Below(owner, adapterGuid) {
        const TracedCall trace(kConstructorTraceName<DDrawLevel<Level>::kObjectName>.data(), trace_category::kDevice);
        if (this->IsValid())
            Allocate();
    }

    Interface* GetInterface() const { return interface_.Get(); }

protected:
    /// Whether the restore started at this level. Ask before anything is rebuilt: meanwhile the version passes through
    /// the lower levels.
    bool IsTopLevel() const { return this->GetVersion() == Level; }

    /// Restores the levels below, and takes this level's interface from the DirectDraw object that results. Only the
    /// top level replaces the primary surface.
    DisplayStatus Rebuild(bool topLevel) {
        if (topLevel)
            this->FreePrimarySurface();
        DisplayStatus status = Below::Restore();
        if (!Failed(status))
            status = Allocate();
        return topLevel && !Failed(status) ? this->CreatePrimarySurface() : status;
    }

    HRESULT TestCooperativeLevel(HRESULT withoutInterface) const requires(Level >= DirectXVersion::DirectDraw4) {
        return interface_ ? interface_->TestCooperativeLevel() : withoutInterface;
    }

private:
    DisplayStatus Allocate() {
        TracedCall trace(ObjectTraceName<DDrawLevel<Level>, "Allocate">(), trace_category::kDevice);
        IDirectDraw* plain = this->GetDirectDraw();
        if (plain && QueryInterface(trace, *plain, DDrawLevel<Level>::kObjectId, interface_)) {
            this->SetVersion(Level);
            return trace.Exit(DisplayStatus::Ok);
        }
        this->Valid(false);
        this->SetStatus(DisplayStatus::CreationFailed);
        return trace.Exit(DisplayStatus::CreationFailed);
    }

    ComPtr<Interface> interface_;
};
