#pragma once

#include "display/vyxdx/head/displaystatus.h"

#include <windows.h>

#include <span>

/// One row of a table that turns the failures of a DirectX call into statuses.
struct ResultMapping {
    HRESULT result;
    DisplayStatus status;
};

/// The status of a failure: that of its row, or `otherwise`.
constexpr DisplayStatus MapResult(HRESULT result, std::span<const ResultMapping> table,
                                  DisplayStatus otherwise = DisplayStatus::Failed) {
    for (const auto& row : table) {
        if (row.result == result)
            return row.status;
    }
    return otherwise;
}
