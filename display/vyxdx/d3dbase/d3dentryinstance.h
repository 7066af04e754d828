#pragma once

#include "foundation/lazyinstance.h"

#include <memory>

/// The process-wide entry to one Direct3D version. The process holds one share of it and every display object made on
/// it another, so that a released entry lives on until the last of those objects is gone. Declare it `constinit`.
template <typename Entry>
using D3DEntryInstance = LazyInstance<std::shared_ptr<const Entry>>;

/// A share of the entry, which is made if there is none.
template <typename Entry>
std::shared_ptr<const Entry> ShareOf(D3DEntryInstance<Entry>& instance) {
    return instance.Get([] { return std::make_unique<std::shared_ptr<const Entry>>(std::make_shared<Entry>()); });
}
