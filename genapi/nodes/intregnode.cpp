#include "genapi/nodes/intregnode.h"

#include "genapi/engine/nodereader.h"

#include <algorithm>

namespace GenApi {
namespace {

constexpr KeywordEntry<bool> kSigns[] = {{"Signed", true}, {"Unsigned", false}};

} // namespace

void IntRegNode::Load(NodeReader& reader) {
    IntegerBase::Load(reader);
    LoadByteOrder(reader);
    signed_ = reader.Keyword("Sign", kSigns, false);
    missingBits_ = 64 - 8 * static_cast<int>(GetLength());
    LoadSelectedFeatures(reader, *this);
}

std::int64_t IntRegNode::Read() {
    const auto bits = static_cast<std::int64_t>(ReadBits());
    return signed_ ? bits << missingBits_ >> missingBits_ : bits;
}

std::int64_t IntRegNode::Min() {
    return signed_ ? IntegerBase::Min() >> missingBits_ : 0;
}

std::int64_t IntRegNode::Max() {
    return IntegerBase::Max() >> (signed_ ? missingBits_ : std::max(missingBits_ - 1, 0));
}

} // namespace GenApi
