#pragma once

#include <windows.h>

#include "driver/kernel/logviewermessage.h"
#include "foundation/uniquehandle.h"

namespace test {

inline HWND FindLogViewer() {
    return FindWindowW(nullptr, LogViewerMessage::kWindowTitle);
}

/// Ends the log viewer, which outlives the module that started it, at the end of the scope.
struct LogViewerCloser {
    ~LogViewerCloser() {
        if (const HWND window = FindLogViewer()) {
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
            PostMessageW(window, WM_CLOSE, 0, 0);
            WaitForSingleObject(process.get(), INFINITE);
        }
    }
};

} // namespace test
