#pragma once

#include "genapi/types.h"

namespace GenApi {

/// Makes sure that following links from any node ends soon: the links along which values are read, and those along
/// which features are listed. The engine and its callers follow both by recursion. Throws `GenICam::RuntimeException`
/// for a cycle, for a very long chain and for branches that multiply beyond reason.
void CheckLinks(const node_vector& nodes);

} // namespace GenApi
