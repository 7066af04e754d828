#include "driver/kernel/systemrecords.h"

#include <cstring>

namespace {

constexpr std::size_t kAnswerOffset = sizeof(KernelRequestRecord) + sizeof(SystemInquireRecord::type);

} // namespace

ColorCoefficients SystemInquireRecord::Coefficients() const {
    ColorCoefficients coefficients;
    std::memcpy(coefficients.data(), reinterpret_cast<const std::byte*>(this) + kAnswerOffset, sizeof coefficients);
    return coefficients;
}

void SystemInquireRecord::SetCoefficients(const ColorCoefficients& coefficients) {
    std::memcpy(reinterpret_cast<std::byte*>(this) + kAnswerOffset, coefficients.data(), sizeof coefficients);
}
