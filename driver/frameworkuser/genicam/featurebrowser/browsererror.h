#pragma once

#include "foundation/errorid.h"

#include <source_location>
#include <string>

/// Why a browser control from a client's request is refused: another thread's control holds a lock that it must not
/// wait for.
inline constexpr wchar_t kBrowserBusyText[] = L"The feature browser is being changed by another thread.";

/// Throws a `VyxDrvRuntimeException` of the feature browser. The text is taken as it is, up to 511 characters.
[[noreturn]] void ThrowBrowserError(ErrorId error, const std::wstring& text,
                                    std::source_location place = std::source_location::current());

/// Whether the host holds an error for the calling thread. With `raise`, that error is thrown with the host's texts.
bool CheckHostError(bool raise, std::source_location place = std::source_location::current());
