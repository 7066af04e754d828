#pragma once

/// The window properties in which the stand-in log viewer keeps the last message that it accepted.
namespace sim {

inline constexpr wchar_t kViewerWordProperty[] = L"ViewerWord";
inline constexpr wchar_t kRingAddressProperty[] = L"RingAddress";
inline constexpr wchar_t kViewerValueProperty[] = L"ViewerValue";

} // namespace sim
