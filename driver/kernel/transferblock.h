#pragma once

#include "driver/kernel/pixellayout.h"
#include "driver/kernel/wirelayout.h"

#include <array>

/// A polyphase filter: 17 phases, 1/32 of a pixel apart, of 6 taps in units of 1/4096. Tap t weighs the pixel at
/// distance t - 2. Bit 12 is the sign of taps 0, 1, 4 and 5, and is worth 1.0 in tap 2.
inline constexpr std::size_t kFilterPhases = 17;
inline constexpr std::size_t kFilterTaps = 6;
using FilterTable = std::array<std::uint32_t, kFilterPhases * kFilterTaps>;

/// The deinterlacing methods of the scaler.
inline constexpr std::uint32_t kDeinterlaceOff = 0;
inline constexpr std::uint32_t kDeinterlaceBob = 4;
inline constexpr std::uint32_t kDeinterlaceMadi = 8;

/// Programs the DMA engine, which moves pixels unchanged.
struct PlainTransfer {
    std::uint32_t sourceWidth = 0;
    std::uint32_t sourceHeight = 0;
    std::uint64_t reserved8 = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t sourceAddress = 0;
    MemoryKind sourceKind = MemoryKind::None;
    std::uint64_t destinationAddress = 0;
    MemoryKind destinationKind = MemoryKind::None;
    std::uint32_t pixelLayout = 0;
    std::uint32_t reserved60 = 0;
};
WIRE_SIZE(PlainTransfer, 64);
WIRE_OFFSET(PlainTransfer, sourceWidth, 0);
WIRE_OFFSET(PlainTransfer, sourceHeight, 4);
WIRE_OFFSET(PlainTransfer, width, 16);
WIRE_OFFSET(PlainTransfer, height, 20);
WIRE_OFFSET(PlainTransfer, sourceAddress, 24);
WIRE_OFFSET(PlainTransfer, sourceKind, 32);
WIRE_OFFSET(PlainTransfer, destinationAddress, 40);
WIRE_OFFSET(PlainTransfer, destinationKind, 48);
WIRE_OFFSET(PlainTransfer, pixelLayout, 56);

/// The region that the scaler reads or writes.
struct ScalerRegion {
    std::uint32_t pixelLayout = 0;
    std::uint32_t boardMemory = 0; ///< 1 for board memory.
    std::uint32_t hostMemory = 0;  ///< 2 for host memory.
    std::uint32_t offsetX = 0;
    std::uint32_t offsetY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0; ///< In pixels; for the source of a grab, the image width.

    void SetMemoryKind(MemoryKind kind) {
        boardMemory = kind == MemoryKind::Board ? 1 : 0;
        hostMemory = kind == MemoryKind::Board ? 0 : 2;
    }
    MemoryKind Kind() const { return boardMemory != 0 ? MemoryKind::Board : MemoryKind::Host; }
};
WIRE_SIZE(ScalerRegion, 32);
WIRE_OFFSET(ScalerRegion, pixelLayout, 0);
WIRE_OFFSET(ScalerRegion, boardMemory, 4);
WIRE_OFFSET(ScalerRegion, hostMemory, 8);
WIRE_OFFSET(ScalerRegion, offsetX, 12);
WIRE_OFFSET(ScalerRegion, offsetY, 16);
WIRE_OFFSET(ScalerRegion, width, 20);
WIRE_OFFSET(ScalerRegion, height, 24);
WIRE_OFFSET(ScalerRegion, pitch, 28);

/// Programs the scaler, which also filters, deinterlaces and converts.
struct ScaledTransfer {
    /// Places in `filters`.
    static constexpr std::size_t kHorizontalLuma = 0;
    static constexpr std::size_t kHorizontalChroma = 1;
    static constexpr std::size_t kVertical = 2;

    std::uint64_t sourceAddress = 0;
    std::array<std::uint64_t, 2> reserved8{};
    ScalerRegion source;
    std::uint64_t destinationAddress = 0;
    ScalerRegion destination;
    std::uint64_t firstFieldAddress = 0;
    std::uint64_t secondFieldAddress = 0;
    bool scaleHorizontally = false;
    bool scaleVertically = false;
    bool mergeFields = false;
    std::array<std::uint8_t, 5> reserved115{};
    std::int64_t grabStartMode = 0;
    bool sdiStandardDefinition = false;
    bool sdiHighDefinition = false;
    bool filtersRebuilt = false; ///< When clear, the scaler keeps the tables that it was sent last.
    bool filteringEnabled = false;
    bool antiAliasing = false;
    bool dithering = false;
    std::array<std::uint8_t, 2> reserved134{};
    std::uint32_t deinterlacingMethod = kDeinterlaceOff;
    std::array<FilterTable, 3> filters{};
    std::uint32_t reserved1364 = 0;
};
WIRE_SIZE(ScaledTransfer, 1368);
WIRE_OFFSET(ScaledTransfer, sourceAddress, 0);
WIRE_OFFSET(ScaledTransfer, source, 24);
WIRE_OFFSET(ScaledTransfer, destinationAddress, 56);
WIRE_OFFSET(ScaledTransfer, destination, 64);
WIRE_OFFSET(ScaledTransfer, firstFieldAddress, 96);
WIRE_OFFSET(ScaledTransfer, secondFieldAddress, 104);
WIRE_OFFSET(ScaledTransfer, scaleHorizontally, 112);
WIRE_OFFSET(ScaledTransfer, scaleVertically, 113);
WIRE_OFFSET(ScaledTransfer, mergeFields, 114);
WIRE_OFFSET(ScaledTransfer, grabStartMode, 120);
WIRE_OFFSET(ScaledTransfer, sdiStandardDefinition, 128);
WIRE_OFFSET(ScaledTransfer, sdiHighDefinition, 129);
WIRE_OFFSET(ScaledTransfer, filtersRebuilt, 130);
WIRE_OFFSET(ScaledTransfer, filteringEnabled, 131);
WIRE_OFFSET(ScaledTransfer, antiAliasing, 132);
WIRE_OFFSET(ScaledTransfer, dithering, 133);
WIRE_OFFSET(ScaledTransfer, deinterlacingMethod, 136);
WIRE_OFFSET(ScaledTransfer, filters, 140);

/// How pixels travel in a grab or a copy.
struct TransferBlock {
    PlainTransfer plain;
    ScaledTransfer scaled;
    std::int64_t decimationX = 0;
    std::int64_t decimationY = 0;
    bool twoFields = false; ///< An interlaced input of which both fields are grabbed.
    std::array<std::uint8_t, 7> reserved1449{};
    std::int64_t adapterIndex = 0;
    std::int64_t grabMemoryBytes = 0;
    std::int64_t grabMemoryLines = 0;
    bool throughScaler = false; ///< The frame takes the internal path, which `scaled` programs.
    std::array<std::uint8_t, 7> reserved1481{};
};
WIRE_SIZE(TransferBlock, 1488);
WIRE_OFFSET(TransferBlock, plain, 0);
WIRE_OFFSET(TransferBlock, scaled, 64);
WIRE_OFFSET(TransferBlock, decimationX, 1432);
WIRE_OFFSET(TransferBlock, decimationY, 1440);
WIRE_OFFSET(TransferBlock, twoFields, 1448);
WIRE_OFFSET(TransferBlock, adapterIndex, 1456);
WIRE_OFFSET(TransferBlock, grabMemoryBytes, 1464);
WIRE_OFFSET(TransferBlock, grabMemoryLines, 1472);
WIRE_OFFSET(TransferBlock, throughScaler, 1480);
