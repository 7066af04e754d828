#pragma once

#include "display/vyxdx/head/comsupport.h"

#include <cstddef>
#include <cstdint>

/// The bits of `VD3DSwapChainDesc::fields`, and the sets that the operations require.
namespace swap_chain_field {
constexpr std::uint64_t kSize = 0x01;
constexpr std::uint64_t kNoTearing = 0x02;
constexpr std::uint64_t kUserValue = 0x04;
constexpr std::uint64_t kWindowed = 0x08;
constexpr std::uint64_t kWindow = 0x10;
constexpr std::uint64_t kScanLineOrdering = 0x20;
constexpr std::uint64_t kRefreshRate = 0x40;

constexpr std::uint64_t kForCreation = kWindow | kSize | kNoTearing | kWindowed | kUserValue;
constexpr std::uint64_t kForResizing = kWindow | kSize;
constexpr std::uint64_t kForNoTearing = kWindow | kNoTearing | kWindowed;
constexpr std::uint64_t kForFullScreen = kNoTearing | kWindowed | kScanLineOrdering | kRefreshRate;
} // namespace swap_chain_field

/// What a caller wants of a window's swap chain, or of the device's own.
struct VD3DSwapChainDesc {
    static constexpr std::uint64_t kTag = 0x7FFFFFC4;
    /// The values of `scanLineOrdering`, besides V_DEFAULT for that of the current display mode.
    static constexpr std::int64_t kInterlaced = 0;
    static constexpr std::int64_t kProgressive = 1;

    std::uint64_t size = sizeof(VD3DSwapChainDesc);
    std::uint64_t tag = kTag;
    /// Which of the following are filled in.
    std::uint64_t fields = 0;
    HWND window = nullptr;
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// A V_NO_TEARING control value.
    std::int64_t noTearing = 0;
    /// Stays with the window's entry, also when the swap chain is made again.
    std::uint64_t userValue = 0;
    std::uint32_t windowed = 0;
    std::int64_t scanLineOrdering = 0;
    /// In hertz, or V_DEFAULT for the display's.
    std::int64_t refreshRate = 0;

    /// Whether this is a description at all, and has all these fields.
    bool Has(std::uint64_t required) const {
        return size == sizeof(VD3DSwapChainDesc) && tag == kTag && (fields & required) == required;
    }

    bool IsCompleteForCreation() const {
        return Has(swap_chain_field::kForCreation) && window && width > 0 && height > 0;
    }
};
static_assert(sizeof(VD3DSwapChainDesc) == 88 && offsetof(VD3DSwapChainDesc, scanLineOrdering) == 72);

/// A window's swap chain.
struct VD3DSwapChainEntry {
    std::uint64_t size = sizeof(VD3DSwapChainEntry);
    std::uint64_t tag = 0x7FFFFFC5;
    /// An `IDirect3DSwapChain9` or an `IDXGISwapChain`.
    ComPtr<IUnknown> swapChain{};
    /// The interval that the caller asked for: a presentation interval of Direct3D 9, or a sync interval of DXGI.
    std::uint64_t interval = 0;
    std::uint64_t userValue = 0;
};
static_assert(sizeof(VD3DSwapChainEntry) == 40);

/// How many vertical blanks a V_NO_TEARING control value puts between two frames: 0 to 4. A value that is not known is
/// traced as an error, and counts as 0.
unsigned NoTearingValueToSyncInterval(std::int64_t noTearing);

/// The status of a call that makes, reads or resizes a swap chain. A failure is traced.
DisplayStatus SwapChainStatus(const TracedCall& trace, HRESULT result);
