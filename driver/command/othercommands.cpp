// The commands that the module knows by their number only. They reach VDBaseSystem::OtherCommand.

#include <algorithm>

#include "driver/command/commandargs.h"
#include "driver/command/commandtable.h"
#include "driver/framework/vdbasesystem.h"

namespace {

enum class Form {
    Open,           ///< Reaches any system.
    Guarded,        ///< This and the following need a system with the extended groups and an enabled thread object.
    WithExtended,   ///< The extended flag selects a variant.
    NeverExtended,  ///< The extended flag refuses the command.
    ByOperandTypes, ///< The types of the first two parameters select a variant.
};
using enum Form;

struct CodeRange {
    std::uint16_t first;
    std::uint16_t last;
    Form form;
    std::uint16_t sharesWith = 0; ///< The code whose operation serves `first`, when that is another one.
};

// Code 0x0238 is known too, but has no operation.
constexpr CodeRange kOtherCommands[] = {
    {0x0005, 0x0005, Open},
    {0x0007, 0x0007, Open},
    {0x0009, 0x0010, Open},

    {0x020C, 0x020E, Open},
    {0x0211, 0x0212, Open},
    {0x0214, 0x0214, Open},
    {0x0216, 0x021B, Guarded},
    {0x021C, 0x021C, Open},
    {0x021F, 0x021F, Guarded},
    {0x0220, 0x0222, Open},
    {0x0225, 0x0228, Open},
    {0x022A, 0x022F, Open},
    {0x0231, 0x0232, Open},
    {0x0244, 0x0245, Open},

    {0x0606, 0x0606, Open},

    {0x0801, 0x0802, WithExtended},
    {0x0804, 0x0805, Guarded},
    {0x0808, 0x0809, WithExtended},
    {0x080A, 0x080B, Guarded},
    {0x080C, 0x080D, WithExtended},
    {0x080E, 0x080E, Guarded},
    {0x0811, 0x0811, Guarded},
    {0x0812, 0x0814, WithExtended},
    {0x0816, 0x0819, Guarded},
    {0x081C, 0x081C, Guarded},
    {0x081F, 0x0828, Guarded},
    {0x082B, 0x082F, Guarded},
    {0x0832, 0x0833, Guarded},
    {0x0836, 0x0836, Guarded},
    {0x0838, 0x083A, Guarded},
    {0x0840, 0x0840, Guarded},

    {0x0A01, 0x0A01, ByOperandTypes},
    {0x0A03, 0x0A05, Guarded, 0x0216},
    {0x0A06, 0x0A06, Guarded, 0x021B},
    {0x0A07, 0x0A07, Guarded},
    {0x0A08, 0x0A08, WithExtended},
    {0x0A0A, 0x0A0B, Guarded, 0x0219},
    {0x0A0C, 0x0A0C, Guarded},
    {0x0A0D, 0x0A0D, NeverExtended},
    {0x0A0E, 0x0A0F, Open},
    {0x0A10, 0x0A11, Guarded},
    {0x0A12, 0x0A12, Open},
    {0x0A13, 0x0A3A, Guarded},
    {0x0A3D, 0x0A41, Guarded},
    {0x0A43, 0x0A43, Guarded},
    {0x0A49, 0x0A66, Guarded},

    {0x1A01, 0x1A09, WithExtended},
    {0x1A0C, 0x1A0D, WithExtended},

    {0x1C01, 0x1C03, Guarded},
};
static_assert(std::ranges::is_sorted(kOtherCommands, {}, &CodeRange::last));

bool PassesGuard(const VDBaseSystem& system, const VDDriverThreadContext& thread) {
    const VDVyxThreadContext* object = thread.CurrentThreadObject();
    return system.HasExtendedGroups() && object != nullptr && object->enabled;
}

OtherOperation::Variant SelectVariant(Form form, const CommandArgs& args, const VDDriverThreadContext& thread) {
    using enum OtherOperation::Variant;
    if (form != ByOperandTypes) {
        return form == WithExtended && thread.IsExtendedVariant() ? Extended : Plain;
    }
    const auto isId = [&](std::size_t slot) {
        return (args.GetType(slot) & param_type::kKindMask) == param_type::kObjectId;
    };
    if (isId(0)) {
        return isId(1) ? IdId : IdDouble;
    }
    return isId(1) ? DoubleId : DoubleDouble;
}

} // namespace

std::int64_t ForwardOtherCommand(VDBaseSystem& system, CommandArgs& args, VDDriverThreadContext& thread) {
    const auto code = static_cast<std::uint16_t>(args.Code());
    const auto* range = std::ranges::lower_bound(kOtherCommands, code, {}, &CodeRange::last);
    if (range == std::end(kOtherCommands) || code < range->first ||
        (range->form == NeverExtended && thread.IsExtendedVariant()) ||
        (range->form != Open && !PassesGuard(system, thread))) {
        return kNotSupported;
    }
    const std::uint16_t operation = range->sharesWith != 0 ? range->sharesWith + (code - range->first) : code;
    return system.OtherCommand({operation, SelectVariant(range->form, args, thread)}, args, thread);
}
