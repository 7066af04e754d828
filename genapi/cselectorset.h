#pragma once

#include "genapi/cpointer.h"

#include <optional>
#include <vector>

namespace GenApi {

/// Walks through all combinations of the selectors of one node, like an odometer. The selectors of a selector are
/// part of the set and turn more slowly than it. A selector that is not read-write keeps its value.
class CSelectorSet {
public:
    /// Reads and writes nothing.
    explicit CSelectorSet(CNodePtr node);

    bool IsEmpty() const { return digits_.empty(); }

    /// The selectors, slowest first. `incremental` leaves out those that the set has not written since it last listed
    /// them.
    value_vector GetSelectorList(bool incremental = false);

    /// Remembers the selectors' values and sets the first combination.
    void SetFirst();

    /// Sets the next combination; false after the last. Without `tick` it only answers whether there is one.
    bool SetNext(bool tick = true);

    /// Puts back the values that `SetFirst` found.
    void Restore();

private:
    struct Digit {
        IValue* selector = nullptr;
        /// The value to restore.
        std::optional<std::int64_t> original;
        /// Which of its possible values the selector has; none while the set leaves it alone.
        std::optional<std::uint64_t> position;
        bool listed = false;
    };

    void AddSelectorsOf(const INode& node);
    void RewindFrom(std::size_t first);

    std::vector<Digit> digits_;
};

} // namespace GenApi
