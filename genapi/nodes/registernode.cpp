#include "genapi/nodes/registernode.h"

#include "genapi/engine/nodereader.h"
#include "genapi/nodes/portnode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace GenApi {
namespace {

constexpr std::int64_t kMaxLength = 1 << 20;

constexpr KeywordEntry<ECachingMode> kCachingModes[] = {{"NoCache", ECachingMode::NoCache},
                                                        {"WriteThrough", ECachingMode::WriteThrough},
                                                        {"WriteAround", ECachingMode::WriteAround}};

constexpr KeywordEntry<bool> kByteOrders[] = {{"LittleEndian", false}, {"BigEndian", true}};

using Word = std::array<std::uint8_t, sizeof(std::uint64_t)>;
static_assert(std::endian::native == std::endian::little);

} // namespace

void RegisterNode::Load(NodeReader& reader) {
    ValueNode::Load(reader);
    const auto addresses = reader.TakeAll("Address");
    for (const XmlElement* address : addresses)
        baseAddress_ += reader.Parse<std::int64_t>(*address);
    for (const XmlElement* link : reader.TakeAll("pAddress"))
        addressSources_.push_back(&reader.NumberSource(*link));
    if (addresses.empty() && addressSources_.empty())
        reader.Fail("has no address.");

    length_ = reader.Parse<std::int64_t>(reader.TakeRequired("Length"));
    if (length_ < 1 || length_ > kMaxLength)
        reader.Fail("has a length out of range.");
    access_ = reader.Keyword("AccessMode", kAccessModes, EAccessMode::RO);
    cachingMode_ = reader.Keyword("Cachable", kCachingModes, ECachingMode::WriteThrough);
    port_ = &reader.ResolveAs<PortNode>(reader.TakeRequired("pPort"));
    AddSource(*port_);
}

void RegisterNode::LoadByteOrder(NodeReader& reader) {
    if (length_ > std::ssize(Word()))
        reader.Fail("is too long for a number.");
    bigEndian_ = reader.Keyword("Endianess", kByteOrders, false);
}

void* RegisterNode::QueryInterface(EInterfaceType type) {
    return type == EInterfaceType::Register ? static_cast<IRegister*>(this) : ValueNode::QueryInterface(type);
}

void RegisterNode::Get(std::uint8_t* buffer, std::int64_t length, bool, bool) {
    if (!buffer || length < 1)
        Fail<GenICam::InvalidValueException>("cannot be read without a buffer.");
    const auto guard = Lock();
    RequireReadable();
    // The port always sees the whole register, whose length it may rely on.
    std::vector<std::uint8_t> bytes(length_);
    ReadBytes(bytes);
    std::copy_n(bytes.begin(), std::min(length, length_), buffer);
}

void RegisterNode::Set(const std::uint8_t* buffer, std::int64_t length, bool) {
    if (!buffer || length < 1 || length > length_)
        Fail<GenICam::InvalidValueException>(Concat("takes 1 to ", NumberText(length_), " bytes."));
    const auto guard = Lock();
    RequireWritable();
    // A port that takes the register's length for granted must not read past the caller's bytes.
    std::vector<std::uint8_t> bytes(length_ + 1);
    std::copy_n(buffer, length, bytes.begin());
    WriteBytes(std::span(bytes).first(length));
}

std::int64_t RegisterNode::GetAddress() {
    const auto guard = Lock();
    return Address();
}

GenICam::gcstring RegisterNode::ToString(bool verify, bool ignoreCache) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::vector<std::uint8_t> bytes(length_);
    Get(bytes.data(), length_, verify, ignoreCache);
    GenICam::gcstring text = "0x";
    for (const std::uint8_t byte : bytes)
        text.append({kDigits[byte / 16], kDigits[byte % 16]});
    return text;
}

void RegisterNode::FromString(const GenICam::gcstring& text, bool verify) {
    std::string_view digits = Trim(text);
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    std::vector<std::uint8_t> bytes;
    for (; !digits.empty(); digits.remove_prefix(2)) {
        const char* pair = digits.data();
        if (digits.size() < 2 || std::from_chars(pair, pair + 2, bytes.emplace_back(), 16).ptr != pair + 2)
            Refuse(text, "is not made of pairs of hexadecimal digits");
    }
    Set(bytes.data(), std::ssize(bytes), verify);
}

std::uint64_t RegisterNode::ReadBits() {
    Word word{};
    const auto bytes = std::span(word).first(length_);
    ReadBytes(bytes);
    if (bigEndian_)
        std::ranges::reverse(bytes);
    return std::bit_cast<std::uint64_t>(word);
}

void RegisterNode::WriteBits(std::uint64_t bits) {
    auto word = std::bit_cast<Word>(bits);
    const auto bytes = std::span(word).first(length_);
    if (bigEndian_)
        std::ranges::reverse(bytes);
    WriteBytes(bytes);
}

EAccessMode RegisterNode::OwnAccess() const {
    return Combine(access_, port_->Access());
}

std::int64_t RegisterNode::Address() const {
    std::uint64_t address = baseAddress_;
    for (ValueNode* source : addressSources_)
        address += source->CheckedRead<std::int64_t>();
    return static_cast<std::int64_t>(address);
}

void RegisterNode::ReadBytes(std::span<std::uint8_t> bytes) {
    port_->Port().Read(bytes.data(), Address(), std::ssize(bytes));
}

void RegisterNode::WriteBytes(std::span<const std::uint8_t> bytes) {
    port_->Port().Write(bytes.data(), Address(), std::ssize(bytes));
    NoteChange();
}

} // namespace GenApi
