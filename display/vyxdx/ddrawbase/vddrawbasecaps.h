/*
 * Serves capability queries from a single DDCAPS record and two surface limits that are fixed at
 * construction. The overlay stretch setters hand fields of that record to Change, and the plain
 * getters, the factors and the raw capability block refer to the same record.
 */
#pragma once

#include "display/vyxdx/ddrawbase/vddrawbaseobject.h"
#include "display/vyxdx/head/vdirectxcaps.h"

/// The capabilities of an adapter as DirectDraw 1 and 2 report them. These levels cannot identify the adapter.
class VDDrawBaseCaps : public VDirectXCapsImplementation {
public:
    explicit VDDrawBaseCaps(const VDDrawBaseObject& object);

    void SetServiceFeatures(const VBrv0Service* service) override;

    // The address handed on is that of the member itself, so it is good only as long as this
    // object lives.
    DisplayStatus GetCapsBlock(const void** block) const override { return Expose(&caps_, block); }
    std::size_t GetCapsBlockSize() const override { return sizeof caps_; }

    bool IsKeyingSupported() const override;
    bool IsOverlayColorControlSupported() const override;
    bool IsUnderlaySupported() const override;

    std::int64_t GetMaxSurfaceSizeX() const override { return maxSurfaceSizeX_; }
    std::int64_t GetMaxSurfaceSizeY() const override { return maxSurfaceSizeY_; }

    std::int64_t GetMaxOverlayStretch() const override { return caps_.dwMaxOverlayStretch; }
    std::int64_t GetMinOverlayStretch() const override { return caps_.dwMinOverlayStretch; }
    void SetMaxOverlayStretch(std::uint32_t thousandths) override {
        Change("VDDrawBaseCaps::SetMaxOverlayStretch", caps_.dwMaxOverlayStretch, thousandths);
    }
    void SetMinOverlayStretch(std::uint32_t thousandths) override {
        Change("VDDrawBaseCaps::SetMinOverlayStretch", caps_.dwMinOverlayStretch, thousandths);
    }
    // The driver counts in thousandths: 2500 gives 2.5, and 1000 gives 1.0, which is no stretch.
    double GetMaxOverlayStretchFactor() const override { return caps_.dwMaxOverlayStretch / kNoStretch; }
    double GetMinOverlayStretchFactor() const override { return caps_.dwMinOverlayStretch / kNoStretch; }

protected:
    /// Takes the outcome of a later level's request for the adapter's identifier.
    void Identified(const TracedCall& trace, HRESULT result, DirectXVersion level);

private:
    // A double, so that the divisions above keep their fraction: 1500 gives 1.5, not 1.
    static constexpr double kNoStretch = 1000.0;

    DDCAPS caps_;
    std::int64_t maxSurfaceSizeX_;
    std::int64_t maxSurfaceSizeY_;
};
