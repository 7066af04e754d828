#pragma once

#include "sim/board/control.h"
#include "sim/board/kernel/kernellock.h"
#include "sim/board/kernel/requestrecorder.h"
#include "sim/board/messageboxes.h"
#include "sim/common/lock.h"

#include <map>
#include <memory>

namespace sim {

class Device;
class Digitizer;

/// What is plugged into one input of a board.
struct InputState {
    std::optional<VideoSignal> signal;
    bool present = true;
    bool stalled = false;
    bool corruptNextFrame = false;
    /// The complete digitizer that has the input, and the minimal ones that only look at it.
    std::vector<std::shared_ptr<Digitizer>> digitizers;

    std::shared_ptr<Digitizer> Owner() const;
};

struct Board {
    int number = 0;
    BoardConfig config;
    std::array<InputState, kInputsPerBoard> inputs{};
    std::map<std::int64_t, ColorCoefficients> colorCoefficients{};
};

/// The open handles of the kernel driver. It has a lock of its own, because every CloseHandle of a module looks here.
/// Every request looks here too, and holds the lock only for the look-up, so it is never shared: a critical section
/// costs less under Wine than a reader-writer lock taken shared.
class DeviceTable {
public:
    void Add(HANDLE handle, std::shared_ptr<Device> device);
    std::shared_ptr<Device> Find(HANDLE handle) const;
    void Remove(HANDLE handle);
    std::vector<std::shared_ptr<Device>> All() const;

private:
    mutable ExclusiveLock lock_;
    std::map<HANDLE, std::shared_ptr<Device>> devices_;
};

/// What `ResetBoards` puts back.
struct Scenario {
    Clock clock = Clock::RealTime;
    std::optional<Fault> fault;
    std::optional<StruckRequest> struck; ///< The request that the fault struck last.
    RequestRecorder requests;
    int abandonedObjects = 0;
    std::vector<RecordedMessageBox> messageBoxes;
    int messageBoxAnswer = IDOK;
};

/// The simulated computer: its cards, and the kernel driver's state that belongs to no device. There is one, and it is
/// never destroyed. All but `devices` is guarded by the kernel lock.
struct Machine {
    static Machine& Instance();

    Machine() { Install({BoardConfig{}}); }
    void Install(const std::vector<BoardConfig>& configs);
    std::uint64_t NewId() { return ++lastId; }

    std::vector<BoardConfig> cards;             ///< In PCI order, foreign ones included.
    std::vector<std::shared_ptr<Board>> boards; ///< By device number.
    DeviceTable devices;
    Scenario scenario;
    /// Notified when a request has been served, a grab has ended or a message box was shown.
    Condition progress;
    /// Identifiers of all kinds come from one counter, so that none is valid in another's place.
    std::uint64_t lastId = 0x1000;
};

} // namespace sim
