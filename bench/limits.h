#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bench {

/// The bound that a figure must keep. Figures without one are printed for information only.
struct Limit {
    enum class Kind { AtMost, Below };

    std::string_view figure;
    Kind kind;
    double bound;

    bool Holds(double value) const { return kind == Kind::AtMost ? value <= bound : value < bound; }
    /// Such as "at most 8".
    std::string Describe() const;
};

std::optional<Limit> FindLimit(std::string_view figure);

} // namespace bench
