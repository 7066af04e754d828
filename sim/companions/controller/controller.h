#pragma once

#include <windows.h>

namespace sim {

/// Sent to the controller's window, these tell the number of its descriptors and the address of the first.
inline constexpr UINT kControllerGetCount = WM_APP;
inline constexpr UINT kControllerGetDescriptors = WM_APP + 1;
/// Reports that the user has changed the node at `lParam`, of the descriptor with the index `wParam`.
inline constexpr UINT kControllerChangeNode = WM_APP + 2;

} // namespace sim
