#pragma once

#include <cstdint>

/// The constant text of a sub-code, sub-code 0 being the category of the code. Null when there is none.
const wchar_t* FindErrorText(std::int64_t code, std::int64_t subCode);
