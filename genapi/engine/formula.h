#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace GenApi {

/// An integer formula, parsed once and evaluated without allocating.
///
/// From the weakest to the strongest: `?:`, `||`, `&&`, `|`, `^`, `&`, `=` `<>`, `<` `>` `<=` `>=`, `<<` `>>`, `+` `-`,
/// `*` `/` `%`, the signs and `~`, `**`. The functions are `ABS`, `SGN` and `NEG`. Arithmetic wraps around at 64 bits.
class Formula {
public:
    static constexpr std::size_t kMaxVariables = 32;

    /// What is wrong with a formula or its operands. The node that owns the formula adds the place.
    struct Error {
        const char* problem;
    };

    class Variables {
    public:
        virtual std::int64_t ReadVariable(std::size_t index) = 0;

    protected:
        ~Variables() = default;
    };

    Formula() = default;
    /// Throws `Error`.
    Formula(std::string_view text, std::span<const std::string_view> variableNames);

    /// Reads each variable once at most, and none that stands only in a branch not taken. Throws `Error`.
    std::int64_t Evaluate(Variables& variables) const;

private:
    class Parser;
    class Evaluator;

    using Function = std::int64_t (*)(std::int64_t, std::int64_t);

    struct Term {
        enum class Kind { Constant, Variable, Unary, Binary, Choice };

        Kind kind;
        /// The constant, or the variable's index.
        std::int64_t value = 0;
        Function function = nullptr;
        /// Indexes of earlier terms.
        std::size_t operands[3] = {};
        int height = 1;
    };

    /// The last term is the whole formula.
    std::vector<Term> terms_;
};

} // namespace GenApi
