#pragma once

#include "foundation/messagebox.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

// The elements know each other through small tables, mostly of pointers that they do not own.

/// The storage of those tables. A table that cannot grow ends the process, as every table of the module does: no caller
/// could go on with a table that lost an entry, and a destructor that walks one has no way to fail.
template <typename T>
struct TableAllocator {
    using value_type = T;

    TableAllocator() = default;
    template <typename Other>
    TableAllocator(const TableAllocator<Other>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        try {
            return std::allocator<T>().allocate(count);
        } catch (const std::bad_alloc&) {
            FatalMemoryError();
        }
    }
    void deallocate(T* storage, std::size_t count) noexcept { std::allocator<T>().deallocate(storage, count); }

    friend bool operator==(const TableAllocator& /*left*/, const TableAllocator& /*right*/) { return true; }
};

template <typename T>
using DisplayTable = std::vector<T, TableAllocator<T>>;

template <typename Element>
bool Contains(const DisplayTable<Element*>& table, const Element* element) {
    return std::ranges::find(table, element) != table.end();
}

/// Removes the first entry for an element by moving the last entry into its place. Returns whether there was one.
template <typename Element>
bool RemoveUnordered(DisplayTable<Element*>& table, const Element* element) {
    const auto entry = std::ranges::find(table, element);
    if (entry == table.end())
        return false;
    *entry = table.back();
    table.pop_back();
    return true;
}
