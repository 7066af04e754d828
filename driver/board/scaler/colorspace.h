#pragma once

#include "driver/kernel/chwspecdigproperties.h"

#include <array>
#include <optional>
#include <span>

/// Three rows, one for each output component: three gains and an offset.
using ColorMatrix = std::array<double, 12>;

/// The conversion whose three outputs are all sums. The other kinds make one sum and two colour differences.
inline constexpr std::int64_t kConversionToSums = 8;

enum class ColorRowKind { Sum, Difference };

bool IsColorConversionKind(std::int64_t kind);

/// What the gains of a row must be divided by to keep its output in range; nothing when they may stay.
std::optional<double> QuantizeCscCoefficient(std::span<const double, 3> gains, ColorRowKind kind);

/// Writes the conversion registers and enables the conversion. Returns false, and changes nothing, when the registers
/// cannot hold the matrix.
bool ColorSpaceMatrixToRegisters(CHwSpecDigProperties& properties, const ColorMatrix& matrix, std::int64_t kind);
