#include "genapi/nodes/floatregnode.h"

#include "genapi/engine/nodereader.h"

#include <bit>

namespace GenApi {

void FloatRegNode::Load(NodeReader& reader) {
    FloatBase::Load(reader);
    LoadByteOrder(reader);
    if (!IsSingle() && GetLength() != sizeof(double))
        reader.Fail("must be 4 or 8 bytes long.");
}

double FloatRegNode::Read() {
    const std::uint64_t bits = ReadBits();
    return IsSingle() ? std::bit_cast<float>(static_cast<std::uint32_t>(bits)) : std::bit_cast<double>(bits);
}

void FloatRegNode::Write(double value, bool) {
    WriteBits(IsSingle() ? std::bit_cast<std::uint32_t>(static_cast<float>(value))
                         : std::bit_cast<std::uint64_t>(value));
}

double FloatRegNode::Max() {
    return IsSingle() ? std::numeric_limits<float>::max() : FloatBase::Max();
}

} // namespace GenApi
