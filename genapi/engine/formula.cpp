/*
 * Parses an integer formula by recursive descent into a flat list of terms and evaluates it by
 * recursion from the last one. `Parser` consumes the text from the front and appends a term only
 * after its operands, so operand indexes always point backwards. `Evaluator` lives for one
 * evaluation and remembers the variables it has read. Faults in either phase throw
 * `Formula::Error`.
 */
#include "genapi/engine/formula.h"

#include "genapi/formats/text.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <initializer_list>

namespace GenApi {
namespace {

using std::int64_t;
using std::uint64_t;

// These bound the recursion of parsing and evaluating, and the memory of one formula.
constexpr int kMaxHeight = 64;
constexpr std::size_t kMaxTerms = 512;

// Serves the comparisons and bitwise operators, which cannot overflow. A comparison yields 1 or 0.
template <class Operation>
int64_t Signed(int64_t left, int64_t right) {
    return Operation()(left, right);
}

// Calculates unsigned, because signed overflow is undefined in C++. The largest value plus 1
// becomes the smallest.
template <class Operation>
int64_t Wrapping(int64_t left, int64_t right) {
    return static_cast<int64_t>(Operation()(static_cast<uint64_t>(left), static_cast<uint64_t>(right)));
}

// The unused second parameter gives it the signature that all terms call. The smallest value
// negates to itself.
int64_t Negate(int64_t value, int64_t = 0) {
    return Wrapping<std::minus<>>(0, value);
}

int64_t Divide(int64_t left, int64_t right) {
    if (right == 0)
        throw Formula::Error{"divides by zero"};
    // The smallest value divided by -1 does not fit in 64 bits, so that division becomes a
    // wrapping negation.
    return right == -1 ? Negate(left) : left / right;
}

int64_t Remainder(int64_t left, int64_t right) {
    // Building on `Divide` brings its handling of 0 and -1 along. The result takes the sign of the
    // left operand: -7 % 3 is -7 - (-2 * 3) = -1.
    return Wrapping<std::minus<>>(left, Wrapping<std::multiplies<>>(Divide(left, right), right));
}

int64_t ShiftCount(int64_t count) {
    // C++ leaves shifts by a negative count or by the full width undefined.
    if (count < 0 || count >= 64)
        throw Formula::Error{"shifts by a count outside 0 to 63"};
    return count;
}

int64_t Power(int64_t base, int64_t exponent) {
    if (exponent < 0)
        throw Formula::Error{"raises to a negative power"};
    int64_t result = 1;
    // Squares the base once per bit of the exponent, so even a huge exponent takes at most 63
    // rounds. For 3 ** 5 the result goes 1, 3, 3, 243 while the base goes 3, 9, 81.
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1)
            result = Wrapping<std::multiplies<>>(result, base);
        base = Wrapping<std::multiplies<>>(base, base);
    }
    return result;
}

struct Operator {
    std::string_view symbol;
    int precedence;
    int64_t (*function)(int64_t, int64_t);
};

// A larger number binds more strongly. These three have names because the parser refers to them
// outside the table.
constexpr int kOrPrecedence = 1;
constexpr int kAndPrecedence = 2;
constexpr int kPowerPrecedence = 11;

/// A symbol stands before those that are its beginning. `||` and `&&` become choices, so they need no function.
constexpr Operator kBinaryOperators[] = {
    {"||", kOrPrecedence, nullptr},
    {"&&", kAndPrecedence, nullptr},
    {"**", kPowerPrecedence, Power},
    {"|", 3, Signed<std::bit_or<>>},
    {"^", 4, Signed<std::bit_xor<>>},
    {"&", 5, Signed<std::bit_and<>>},
    {"=", 6, Signed<std::equal_to<>>},
    {"<>", 6, Signed<std::not_equal_to<>>},
    {"<<", 8, [](int64_t value, int64_t count) { return value << ShiftCount(count); }},
    {">>", 8, [](int64_t value, int64_t count) { return value >> ShiftCount(count); }},
    {"<=", 7, Signed<std::less_equal<>>},
    {">=", 7, Signed<std::greater_equal<>>},
    {"<", 7, Signed<std::less<>>},
    {">", 7, Signed<std::greater<>>},
    {"+", 9, Wrapping<std::plus<>>},
    {"-", 9, Wrapping<std::minus<>>},
    {"*", 10, Wrapping<std::multiplies<>>},
    {"/", 10, Divide},
    {"%", 10, Remainder},
};

struct UnaryOperator {
    std::string_view symbol;
    int64_t (*function)(int64_t, int64_t);
};

constexpr UnaryOperator kSigns[] = {
    {"-", Negate},
    {"+", [](int64_t value, int64_t) { return value; }},
    {"~", [](int64_t value, int64_t) { return ~value; }},
};

constexpr UnaryOperator kFunctions[] = {
    {"NEG", Negate},
    {"ABS", [](int64_t value, int64_t) { return value < 0 ? Negate(value) : value; }},
    {"SGN", [](int64_t value, int64_t) -> int64_t { return (value > 0) - (value < 0); }},
};

bool IsWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

} // namespace

/// Each parsing function answers the index of the term that it added last.
class Formula::Parser {
public:
    Parser(std::string_view text, std::span<const std::string_view> names, std::vector<Term>& terms)
        : rest_(Trim(text)), names_(names), terms_(terms) {}

    void Parse() {
        ParseChoice(0);
        // Parsing stops at the first text that continues nothing, such as the second number in `1
        // 2`.
        if (!rest_.empty())
            throw Error{"has text where an operator is expected"};
    }

private:
    std::size_t ParseChoice(int depth) {
        const std::size_t condition = ParseBinary(kOrPrecedence, depth);
        if (!Accept("?"))
            return condition;
        const std::size_t whenTrue = ParseChoice(depth + 1);
        Expect(":");
        // Both branches are parsed as whole choices, so `a ? b : c ? d : e` groups as `a ? b : (c
        // ? d : e)`.
        return Add({Term::Kind::Choice}, {condition, whenTrue, ParseChoice(depth + 1)});
    }

    // Takes in operators at least as strong as `weakest` and leaves weaker ones to the caller. In
    // `8 - 3 - 2` the right side of the first minus accepts only precedence 10 and up, so it ends
    // at 3 and the result is (8 - 3) - 2 = 3. In `2 ** 3 ** 2` the right side accepts another
    // power, which gives 2 ** 9 = 512.
    std::size_t ParseBinary(int weakest, int depth) {
        std::size_t left = ParseOperand(depth);
        for (;;) {
            const Operator* next = std::ranges::find_if(
                kBinaryOperators, [&](const Operator& candidate) { return rest_.starts_with(candidate.symbol); });
            if (next == std::end(kBinaryOperators) || next->precedence < weakest)
                return left;
            Accept(next->symbol);
            // Only the power groups from the right.
            const int rightWeakest = std::min(next->precedence + 1, kPowerPrecedence);
            left = AddBinary(*next, left, ParseBinary(rightWeakest, depth + 1));
        }
    }

    std::size_t ParseOperand(int depth) {
        // Every recursion of the parser passes through here, so this test bounds the stack even
        // for a run of opening parentheses that has not produced a term yet.
        if (depth > kMaxHeight)
            throw Error{"is nested too deeply"};
        for (const UnaryOperator& sign : kSigns) {
            // The operand takes in powers but nothing weaker, so `-2 ** 2` is -(2 ** 2) = -4.
            if (Accept(sign.symbol))
                return Add({Term::Kind::Unary, 0, sign.function}, {ParseBinary(kPowerPrecedence, depth + 1)});
        }
        if (rest_.starts_with('('))
            return ParseParentheses(depth);

        const std::string_view word(rest_.begin(), std::ranges::find_if_not(rest_, IsWordCharacter));
        Accept(word);
        // Variables are looked up first, so one named `ABS` hides the function.
        if (const auto name = std::ranges::find(names_, word); name != names_.end())
            return Add({Term::Kind::Variable, name - names_.begin()});
        if (const auto call = std::ranges::find(kFunctions, word, &UnaryOperator::symbol); call != std::end(kFunctions))
            return Add({Term::Kind::Unary, 0, call->function}, {ParseParentheses(depth)});
        if (const auto number = ParseInteger(word))
            return Add({Term::Kind::Constant, *number});
        throw Error{"has something that is neither a number nor one of its variables"};
    }

    std::size_t ParseParentheses(int depth) {
        Expect("(");
        const std::size_t inner = ParseChoice(depth + 1);
        Expect(")");
        return inner;
    }

    std::size_t AddBinary(const Operator& binary, std::size_t left, std::size_t right) {
        if (binary.function)
            return Add({Term::Kind::Binary, 0, binary.function}, {left, right});
        // A choice evaluates the right side only when the left one does not decide, and the
        // comparison with zero turns the result into 0 or 1. `a && b` becomes `a ? (b <> 0) : 0`,
        // and `a || b` becomes `a ? 1 : (b <> 0)`.
        const std::size_t zero = Add({Term::Kind::Constant, 0});
        const std::size_t truth = Add({Term::Kind::Binary, 0, Signed<std::not_equal_to<>>}, {right, zero});
        if (binary.precedence == kAndPrecedence)
            return Add({Term::Kind::Choice}, {left, truth, zero});
        return Add({Term::Kind::Choice}, {left, Add({Term::Kind::Constant, 1}), truth});
    }

    std::size_t Add(Term term, std::initializer_list<std::size_t> operands = {}) {
        std::ranges::copy(operands, term.operands);
        // A term is one higher than its tallest operand, and the evaluator recurses as deep as the
        // height. A sum groups from the left, so 64 ones added up reach height 64 and pass, while
        // 65 are refused.
        for (const std::size_t operand : operands)
            term.height = std::max(term.height, terms_[operand].height + 1);
        if (term.height > kMaxHeight || terms_.size() == kMaxTerms)
            throw Error{"is too long"};
        terms_.push_back(term);
        return terms_.size() - 1;
    }

    bool Accept(std::string_view symbol) {
        if (!rest_.starts_with(symbol))
            return false;
        // Trimming here means that the other functions always find the next symbol at the front of
        // `rest_`.
        rest_ = Trim(rest_.substr(symbol.size()));
        return true;
    }

    void Expect(std::string_view symbol) {
        if (!Accept(symbol))
            throw Error{"lacks a parenthesis or a colon"};
    }

    std::string_view rest_;
    std::span<const std::string_view> names_;
    std::vector<Term>& terms_;
};

class Formula::Evaluator {
public:
    Evaluator(const std::vector<Term>& terms, Variables& variables) : terms_(terms), variables_(variables) {}

    int64_t Evaluate(std::size_t index) {
        const Term& term = terms_[index];
        if (term.kind == Term::Kind::Constant)
            return term.value;
        if (term.kind == Term::Kind::Variable)
            return Variable(term.value);
        const int64_t first = Evaluate(term.operands[0]);
        // Only the branch taken is evaluated, so a division by zero or a variable in the other one
        // has no effect.
        if (term.kind == Term::Kind::Choice)
            return Evaluate(term.operands[first ? 1 : 2]);
        return term.function(first, term.kind == Term::Kind::Binary ? Evaluate(term.operands[1]) : 0);
    }

private:
    // A variable keeps its first value for the whole evaluation, so `A - A` is 0 even if the
    // source changes meanwhile.
    int64_t Variable(std::size_t index) {
        if (!known_[index])
            values_[index] = variables_.ReadVariable(index);
        known_[index] = true;
        return values_[index];
    }

    const std::vector<Term>& terms_;
    Variables& variables_;
    std::bitset<kMaxVariables> known_;
    std::array<int64_t, kMaxVariables> values_{};
};

Formula::Formula(std::string_view text, std::span<const std::string_view> variableNames) {
    if (variableNames.size() > kMaxVariables)
        throw Error{"has too many variables"};
    Parser(text, variableNames, terms_).Parse();
}

int64_t Formula::Evaluate(Variables& variables) const {
    // Needs a parsed formula, since a default-constructed one has no last term.
    return Evaluator(terms_, variables).Evaluate(terms_.size() - 1);
}

} // namespace GenApi
