#pragma once

namespace sim {

/// The one instance of a piece of the host's state. It is never destroyed, because the module and the application's
/// static objects may still call the host while the process ends.
template <typename State>
State& ProcessWide() {
    static union Holder {
        Holder() : state() {}
        ~Holder() {}
        State state;
    } holder;
    return holder.state;
}

} // namespace sim
