#pragma once

#include "sim/board/api.h"

#include <chrono>
#include <string>
#include <vector>

namespace sim {

struct RecordedMessageBox {
    std::wstring text;
    std::wstring caption;
    unsigned style = 0;
};

/// The message boxes that attached modules have shown, oldest first.
SIMBOARD_API std::vector<RecordedMessageBox> MessageBoxes();

/// Waits until that many have been shown. False on time-out.
SIMBOARD_API bool WaitForMessageBoxes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

/// The button that answers every further box. It is IDOK at first.
SIMBOARD_API void SetMessageBoxAnswer(int button);

} // namespace sim
