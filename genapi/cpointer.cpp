/*
 * Throws on behalf of the `CPointer` template when an empty pointer is dereferenced.
 */
#include "genapi/cpointer.h"

#include "genapi/exceptions.h"

namespace GenApi {

void ThrowNullPointer() {
    throw GenICam::LogicalErrorException("NULL pointer dereferenced");
}

} // namespace GenApi
