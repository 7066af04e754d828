#pragma once

#include <memory>
#include <new>
#include <utility>

/// Like `std::make_unique`, but null when memory is exhausted: the display library answers that with a status.
template <typename Class, typename... Arguments>
std::unique_ptr<Class> TryCreate(Arguments&&... arguments) {
    try {
        return std::make_unique<Class>(std::forward<Arguments>(arguments)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
