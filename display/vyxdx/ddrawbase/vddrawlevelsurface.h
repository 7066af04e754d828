#pragma once

#include "display/vyxdx/ddrawbase/vddrawbasesurface.h"
#include "display/vyxdx/head/pointertable.h"
#include "display/vyxdx/head/trycreate.h"
#include "display/vyxdx/head/vdirectxsurface.h"

/// Adds the interface of one DirectDraw level to the surface of the level below; `Self` is the class that results. The
/// plain interface stays in use for everything that it can do.
///
/// The fronts of a flipping chain's back buffers should be of the same level as their root. So each level wraps the
/// implementations of the level below, and hands these back to the fronts when it is released.
template <DirectXVersion Level, typename Self, typename Below>
class VDDrawLevelSurface : public Below {
public:
    using Interface = typename DDrawLevel<Level>::Surface;

    VDDrawLevelSurface(VDirectXSurface* owner, VDDrawBaseObject* object, const SurfaceRequest& request)
        : Below(owner, object, request) {
        if (EnterLevel())
            WrapBackBuffers();
    }

    VDDrawLevelSurface(VDirectXSurface* owner, Self* parent, const SubSurfaceArea& area) : Below(owner, parent, area) {
        if (!this->IsValid())
            return;
        interface_ = static_cast<VDDrawLevelSurface*>(parent)->interface_;
        if (interface_)
            this->SetVersion(Level);
        else
            this->Abandon(DisplayStatus::CreationFailed);
    }

    VDDrawLevelSurface(WrapSurface, const VDDrawBaseSurface& source) : Below(WrapSurface{}, source) { EnterLevel(); }

    ~VDDrawLevelSurface() override { LeaveLevel(); }

    Interface* GetInterface() const { return interface_.Get(); }

    void Release() override {
        const TracedCall trace(SurfaceTraceName<DDrawLevel<Level>, "Release">());
        LeaveLevel();
        Below::Release();
    }

    bool IsLost() override {
        TracedCall trace(SurfaceTraceName<DDrawLevel<Level>, "IsLost">());
        return trace.Exit(Below::IsLost() || (interface_ && interface_->IsLost() == DDERR_SURFACELOST));
    }

    DisplayStatus Restore() override {
        TracedCall trace(SurfaceTraceName<DDrawLevel<Level>, "Restore">());
        const DisplayStatus status = Below::Restore();
        return trace.Exit(Failed(status) || !interface_ ? status : RestoreStatus(trace, interface_->Restore()));
    }

    /// Deletes this level's wrapper of a back buffer, whose front falls back on the level below.
    void DeleteDDrawAttachedSurface(std::int64_t index) {
        const Self* wrapper = GetWrapper(index);
        if (!wrapper)
            return;
        VDirectXSurface* front = this->GetAttachedSurface(index);
        if (front && front->GetSurfaceImplementation() == wrapper) {
            if (auto* below = Below::GetChainImplementation(index))
                front->ElementImplementation(below, nullptr);
            else
                this->DeleteAttachedSurface(index);
        }
        wrappers_[index].reset();
    }

protected:
    explicit VDDrawLevelSurface(VDirectXSurface* owner) : Below(owner) {}

    /// Takes this level's interface from a plain surface. Returns whether there is one.
    bool QueryLevelInterface(IDirectDrawSurface& plain) {
        TracedCall trace(SurfaceTraceName<DDrawLevel<Level>, "QueryLevelInterface">());
        return trace.Exit(QueryInterface(trace, plain, DDrawLevel<Level>::kSurfaceId, interface_));
    }

    void SetInterface(ComPtr<Interface> surface) { interface_ = std::move(surface); }

    VDDrawBaseSurface* GetChainImplementation(std::int64_t index) const {
        Self* wrapper = GetWrapper(index);
        return wrapper ? wrapper : Below::GetChainImplementation(index);
    }

private:
    Self* GetWrapper(std::int64_t index) const {
        return index >= 0 && index < std::ssize(wrappers_) ? wrappers_[index].get() : nullptr;
    }

    bool EnterLevel() {
        if (!this->IsValid())
            return false;
        if (!QueryLevelInterface(*this->GetDDrawSurface())) {
            this->Abandon(DisplayStatus::CreationFailed);
            return false;
        }
        this->SetVersion(Level);
        return true;
    }

    void WrapBackBuffers() {
        for (std::int64_t index = 0; auto* below = Below::GetChainImplementation(index); ++index) {
            // A front that has been given something else keeps it.
            VDirectXSurface* front = this->GetAttachedSurface(index);
            auto wrapper =
                front && front->GetSurfaceImplementation() == below ? TryCreate<Self>(WrapSurface{}, *below) : nullptr;
            if (wrapper && wrapper->IsValid())
                front->ElementImplementation(wrapper.get(), nullptr);
            else
                wrapper.reset();
            wrappers_.push_back(std::move(wrapper));
        }
    }

    void LeaveLevel() {
        for (std::int64_t index = 0; index < std::ssize(wrappers_); ++index)
            DeleteDDrawAttachedSurface(index);
        wrappers_.clear();
        interface_.Reset();
    }

    ComPtr<Interface> interface_;
    /// Index for index with the attached fronts; null where wrapping failed.
    DisplayTable<std::unique_ptr<Self>> wrappers_;
};
