#include "bench/moduleentry.h"

#include "bench/benchmark.h"
#include "foundation/uniquehandle.h"
#include "sim/host/hostcontrol.h"

#include <stdexcept>
#include <type_traits>

namespace bench {

CommandDecoderFunction ModuleEntry() {
    const auto entry =
        FindExport<std::remove_pointer_t<CommandDecoderFunction>>(sim::LoadModule(), "VDDirureRaCommandDecoder");
    if (entry == nullptr)
        throw std::runtime_error("The module cannot be loaded.");
    return entry;
}

sim::Command ObjectCommand(CommandCode code, HostId system, HostId object) {
    sim::Command command(code, sim::DriverNumber(system));
    command.Object(object, sim::DriverNumber(object)).Flags(command_flag::kCheckArguments);
    return command;
}

double EntryBatchNanoseconds(CommandBlock& block, std::int64_t calls) {
    const CommandDecoderFunction entry = ModuleEntry();
    const double nanoseconds = BatchNanoseconds(calls, [&] { entry(&block); });
    if (block.status != command_status::kSuccess)
        throw std::runtime_error("A command sent straight to the module has failed.");
    return nanoseconds;
}

} // namespace bench
