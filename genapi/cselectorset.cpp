/*
 * Steps a node's selectors through their combinations by writing to the selectors themselves.
 * `SetFirst` must come before `SetNext`, because it gives the digits their positions and a digit
 * without one is skipped. `SetNext` advances the fastest digit that has another choice and rewinds
 * all faster ones; `Restore` ends the walk.
 */
#include "genapi/cselectorset.h"

#include <algorithm>

// A selector is an enumeration or an integer.

namespace GenApi {
namespace {

struct Choice {
    std::uint64_t position;
    std::int64_t value;
};

std::optional<Choice> FindChoice(IEnumeration& selector, std::uint64_t position) {
    const node_vector& entries = selector.GetEntries();
    // Positions count unavailable entries too. If only entries 0 and 2 of three are available, a
    // search from 1 answers position 2.
    for (; position < entries.size(); ++position) {
        if (IsAvailable(entries[position]->GetAccessMode()))
            return Choice{position, CEnumEntryPtr(entries[position])->GetValue()};
    }
    return std::nullopt;
}

std::optional<Choice> FindChoice(IInteger& selector, std::uint64_t position) {
    if (selector.GetIncMode() == EIncMode::List) {
        const auto values = selector.GetListOfValidValues();
        return position < values.size() ? std::optional(Choice{position, values[position]}) : std::nullopt;
    }
    const std::int64_t min = selector.GetMin();
    const std::int64_t max = selector.GetMax();
    const std::uint64_t increment = selector.GetInc();
    // With a range of 10 to 20 and an increment of 4, the last position is 10 / 4 = 2, so the
    // values are 10, 14 and 18. The unsigned difference holds even the full 64-bit range.
    if (min > max || position > (static_cast<std::uint64_t>(max) - min) / increment)
        return std::nullopt;
    return Choice{position, static_cast<std::int64_t>(min + position * increment)};
}

/// The first value that the selector can take from `position` on.
std::optional<Choice> FindChoice(IValue* selector, std::uint64_t position) {
    if (const CEnumerationPtr enumeration = selector)
        return FindChoice(*enumeration, position);
    return FindChoice(*CIntegerPtr(selector), position);
}

std::int64_t Read(IValue* selector) {
    const CEnumerationPtr enumeration = selector;
    return enumeration ? enumeration->GetIntValue() : CIntegerPtr(selector)->GetValue();
}

/// Does not verify: the value is one of the selector's choices, or one that it has had.
void Write(IValue* selector, std::int64_t value) {
    if (const CEnumerationPtr enumeration = selector)
        enumeration->SetIntValue(value, false);
    else
        CIntegerPtr(selector)->SetValue(value, false);
}

bool IsReadWrite(const IValue* selector) {
    return selector->GetAccessMode() == EAccessMode::RW;
}

} // namespace

CSelectorSet::CSelectorSet(CNodePtr node) {
    AddSelectorsOf(*node);
}

void CSelectorSet::AddSelectorsOf(const INode& node) {
    for (IValue* selector : node.GetSelectingFeatures()) {
        if (std::ranges::find(digits_, selector, &Digit::selector) != digits_.end())
            continue;
        // Adding the selector's own selectors first puts the slower digits in front. The recursion
        // needs selectors without cycles, which `CheckLinks` enforces.
        AddSelectorsOf(*selector->GetNode());
        digits_.emplace_back().selector = selector;
    }
}

value_vector CSelectorSet::GetSelectorList(bool incremental) {
    value_vector selectors;
    for (Digit& digit : digits_) {
        if (!incremental || !digit.listed)
            selectors.push_back(digit.selector);
        digit.listed = true;
    }
    return selectors;
}

void CSelectorSet::SetFirst() {
    // All values are saved before the first write, because setting one selector can change what
    // another reads.
    for (Digit& digit : digits_)
        digit.original = IsReadWrite(digit.selector) ? std::optional(Read(digit.selector)) : std::nullopt;
    RewindFrom(0);
}

bool CSelectorSet::SetNext(bool tick) {
    // With two and three choices, positions (0, 2) leave the last digit nothing more, so the first
    // moves on and the last rewinds: (1, 0).
    for (std::size_t index = digits_.size(); index-- > 0;) {
        Digit& digit = digits_[index];
        const auto next = digit.position ? FindChoice(digit.selector, *digit.position + 1) : std::nullopt;
        if (!next)
            continue;
        if (tick) {
            Write(digit.selector, next->value);
            digit.position = next->position;
            digit.listed = false;
            RewindFrom(index + 1);
        }
        return true;
    }
    return false;
}

void CSelectorSet::Restore() {
    // Slower selectors go back first, so that a faster one is written under the selection it was
    // read under.
    for (Digit& digit : digits_) {
        digit.position.reset();
        if (digit.original) {
            Write(digit.selector, *digit.original);
            digit.listed = false;
        }
    }
}

void CSelectorSet::RewindFrom(std::size_t first) {
    // Access and choices are examined only after the slower selectors are set, since they may
    // depend on them. A digit without a choice keeps no position, and `SetNext` passes over it.
    for (std::size_t index = first; index < digits_.size(); ++index) {
        Digit& digit = digits_[index];
        digit.position.reset();
        if (const auto choice = IsReadWrite(digit.selector) ? FindChoice(digit.selector, 0) : std::nullopt) {
            Write(digit.selector, choice->value);
            digit.position = choice->position;
            digit.listed = false;
        }
    }
}

} // namespace GenApi
