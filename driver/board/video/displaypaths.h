#pragma once

// Forced activation of the boards' display outputs. A board whose outputs Windows has left inactive has no display
// driver running, so a user can have one output of each board turned on and parked out of the way. Nothing here reports
// an error: what Windows refuses stays as it was.

#include <cstdint>
#include <span>

/// The display adapter of one board.
struct BoardAdapterEntry {
    std::uint64_t luid = 0;
    bool present = false;   ///< The entry is in use.
    bool activated = false; ///< `ActivateBoardDisplayPaths` chose a path of this adapter.
};

/// Whether the user has asked for the activation.
bool ReadForceDisplayActivation();

/// Enters the board adapters that have an active path into unused entries, and returns how many it entered.
int CountBoardDisplayPaths(std::span<BoardAdapterEntry> entries);

/// Turns on the first inactive path of each board adapter that `entries` does not hold yet, and places those displays
/// above the primary one. Windows keeps this beyond the process. Returns its last display-configuration result.
int ActivateBoardDisplayPaths(std::span<BoardAdapterEntry> entries);

/// Shrinks every board display, and notes in the registry which parts of the desktop they cover. Returns whether it
/// shrank any.
bool ApplyForbiddenDisplayRects();
