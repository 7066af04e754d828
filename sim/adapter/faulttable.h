#pragma once

#include "sim/adapter/adapter.h"

#include <map>
#include <optional>

namespace sim {

/// The coming calls of each kind that are to fail, and how. It has no lock of its own: its owner guards it.
template <typename Call, typename Outcome>
class FaultTable {
public:
    void Set(Call call, Outcome outcome, FaultSchedule schedule) { faults_[call] = {outcome, schedule}; }
    void Clear() { faults_.clear(); }

    /// Counts one call; the outcome that it is to have when it is to fail.
    std::optional<Outcome> Hit(Call call) {
        const auto fault = faults_.find(call);
        if (fault != faults_.end() && fault->second.schedule.Hits())
            return fault->second.outcome;
        return std::nullopt;
    }

private:
    struct Fault {
        Outcome outcome;
        FaultSchedule schedule;
    };

    std::map<Call, Fault> faults_;
};

} // namespace sim
