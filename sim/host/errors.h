#pragma once

#include <cstdint>
#include <optional>

namespace sim {

/// Answers a type that asks for a part of the calling thread's pending error; nothing for any other type.
std::optional<std::int64_t> InquireError(std::int64_t type, void* result);

/// Sets the calling thread's error aside, and puts it back in place of whatever came meanwhile.
void BeginErrorScope();
void EndErrorScope();

void ClearErrorReports();

} // namespace sim
