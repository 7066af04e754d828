#pragma once

#include <algorithm>
#include <vector>

// The elements know each other through small tables of pointers that they do not own.

template <typename Element>
bool Contains(const std::vector<Element*>& table, const Element* element) {
    return std::ranges::find(table, element) != table.end();
}

/// Removes the first entry for an element by moving the last entry into its place. Returns whether there was one.
template <typename Element>
bool RemoveUnordered(std::vector<Element*>& table, const Element* element) {
    const auto entry = std::ranges::find(table, element);
    if (entry == table.end())
        return false;
    *entry = table.back();
    table.pop_back();
    return true;
}
