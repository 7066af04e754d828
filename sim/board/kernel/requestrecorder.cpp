/*
 * Logs requests in one ring per function, where a new entry overwrites that function's oldest. A
 * sequence number common to all rings lets `Latest` merge them in order of arrival.
 */
#include "sim/board/kernel/requestrecorder.h"

namespace sim {

void RequestRecorder::Add(std::uint32_t code, std::span<const std::byte> record) {
    Ring& ring = rings_.at(KernelRequestFunction(code) - kFirstFunction);
    ring.entries.resize(kRequestLogSize);
    // The count runs on past the ring's size, so it yields both the next slot and the total for
    // `Count`.
    Entry& entry = ring.entries[ring.count++ % kRequestLogSize];
    entry.sequence = ++count_;
    entry.request.code = code;
    entry.request.record.assign(record.begin(), record.end());
}

std::vector<LoggedRequest> RequestRecorder::Latest(std::uint32_t code) const {
    std::vector<const Entry*> matches;
    for (const Ring& ring : rings_) {
        for (const Entry& entry : ring.entries) {
            // Sequence 0 marks a slot that was never filled.
            if (entry.sequence != 0 && (code == kAnyRequest || code == entry.request.code))
                matches.push_back(&entry);
        }
    }
    std::ranges::sort(matches, {}, &Entry::sequence);

    std::vector<LoggedRequest> requests;
    for (const Entry* entry : matches)
        requests.push_back(entry->request);
    return requests;
}

std::size_t RequestRecorder::Count(std::uint32_t code) const {
    if (code == kAnyRequest)
        return count_;
    // A function below the first wraps to a huge index, so the one comparison below rejects both
    // sides.
    const std::size_t index = KernelRequestFunction(code) - kFirstFunction;
    return index < rings_.size() ? rings_[index].count : 0;
}

} // namespace sim
