// What happens around every command.

#include <new>
#include <optional>

#include "driver/command/commandargs.h"
#include "driver/command/commandtable.h"
#include "driver/command/commandtrace.h"
#include "driver/command/vddevicedriver.h"
#include "foundation/clog.h"
#include "host/constants_system.h"

namespace {

/// Runs the operation and turns whatever it throws into the thread's error.
std::int64_t RunOperation(CommandArgs& args, VDDriverThreadContext& thread) {
    try {
        thread.BeginCommand();
        const std::int64_t result = ForwardCommand(args, thread);
        if (args.Code() != CommandCode::SystemFree) {
            thread.EndCommand();
        }
        return result;
    } catch (const CError& error) {
        thread.SetError(error);
    } catch (const std::bad_alloc&) {
        thread.SetError(errors::InsufficientHostMemory);
    } catch (...) {
        thread.SetError(errors::Unexpected);
    }
    return kFailure;
}

std::int64_t Dispatch(CommandArgs& args, bool outermost, VDDriverThreadContext& thread) {
    // The host must always be able to fetch the pending error.
    if (args.Code() != CommandCode::GetError) {
        if (!thread.AcceptsCommands()) {
            return kSuccess;
        }
        if (outermost) {
            thread.ClearError();
        }
        if (args.Code() == CommandCode::SystemControl && args.GetValue(1) == V_CLEAR_ERROR) {
            thread.ClearError();
            return kSuccess;
        }
    }
    return RunOperation(args, thread);
}

} // namespace

void VDDeviceDriver::DecodeCommand(CommandArgs& args, VDDriverThreadContext& thread) {
    std::optional<CommandTrace> trace;
    if (CLog::IsOn(TraceSwitch::Commands)) {
        trace.emplace(*this, args);
    }
    const bool outermost = thread.EnterCommand(args.Block().flags);
    args.SetStatus(command_status::kUnanswered);
    const std::int64_t result = Dispatch(args, outermost, thread);
    args.SetStatus(thread.HasError() ? command_status::kError : result);
    thread.LeaveCommand();
}
