#include "genapi/formats/ziparchive.h"

#include "genapi/exceptions.h"
#include "genapi/formats/text.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace GenApi {
namespace {

#pragma pack(push, 1)
struct EndRecord {
    static constexpr std::string_view kSignature = "PK\5\6";

    char signature[4];
    std::uint16_t disk;
    std::uint16_t directoryDisk;
    std::uint16_t membersOnDisk;
    std::uint16_t members;
    std::uint32_t directorySize;
    std::uint32_t directoryOffset;
    std::uint16_t commentLength;
};

/// What the directory and the header before a member's data both say.
struct MemberFields {
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t method;
    std::uint32_t modified;
    std::uint32_t checksum;
    std::uint32_t packedSize;
    std::uint32_t size;
    std::uint16_t nameLength;
    std::uint16_t extraLength;
};

struct DirectoryRecord {
    static constexpr std::string_view kSignature = "PK\1\2";

    char signature[4];
    std::uint16_t versionMadeBy;
    MemberFields fields;
    std::uint16_t commentLength;
    std::uint16_t disk;
    std::uint16_t internalAttributes;
    std::uint32_t externalAttributes;
    std::uint32_t headerOffset;
};

struct MemberHeader {
    static constexpr std::string_view kSignature = "PK\3\4";

    char signature[4];
    MemberFields fields;
};
#pragma pack(pop)
static_assert(sizeof(EndRecord) == 22 && sizeof(DirectoryRecord) == 46 && sizeof(MemberHeader) == 30);

constexpr std::uint16_t kEncryptedFlag = 1;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
/// Deflate cannot do better, so a member that claims more is damaged and gets no memory.
constexpr std::uint64_t kBestDeflateRatio = 1032;

[[noreturn]] void Fail(std::string_view problem) {
    throw GenICam::RuntimeException(Concat("ZIP archive: ", problem));
}

[[noreturn]] void Fail(const ZipArchive::Member& member, std::string_view problem) {
    Fail(Concat("member '", member.name, "' ", problem));
}

std::string Inflate(const ZipArchive::Member& member, std::string_view packed) {
    if (member.size > packed.size() * kBestDeflateRatio)
        Fail(member, "claims an impossible size.");
    std::string content(member.size, '\0');

    z_stream stream{};
    stream.next_in = reinterpret_cast<const Bytef*>(packed.data());
    stream.avail_in = member.packedSize;
    stream.next_out = reinterpret_cast<Bytef*>(content.data());
    stream.avail_out = member.size;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        Fail(member, "cannot be unpacked.");
    const bool complete = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    if (!complete)
        Fail(member, "is damaged.");
    return content;
}

} // namespace

ZipArchive::ZipArchive(std::string_view bytes) : bytes_(bytes) {
    const std::size_t endOffset = bytes.size() < sizeof(EndRecord)
                                      ? bytes.npos
                                      : bytes.rfind(EndRecord::kSignature, bytes.size() - sizeof(EndRecord));
    if (endOffset == bytes.npos)
        Fail("the end record is missing.");
    const auto end = ReadRecord<EndRecord>(endOffset);

    std::size_t offset = end.directoryOffset;
    while (members_.size() < end.members) {
        const auto record = ReadRecord<DirectoryRecord>(offset);
        const MemberFields fields = record.fields;
        offset += sizeof record;
        members_.push_back({Slice(offset, fields.nameLength), fields.flags, fields.method, fields.checksum,
                            fields.packedSize, fields.size, record.headerOffset});
        offset += fields.nameLength + fields.extraLength + record.commentLength;
    }
}

const ZipArchive::Member& ZipArchive::Find(std::string_view name) const {
    const auto member = std::ranges::find(members_, name, &Member::name);
    if (member == members_.end())
        Fail(Concat("member '", name, "' is missing."));
    return *member;
}

std::string ZipArchive::Extract(const Member& member, std::size_t maxSize) const {
    if (member.flags & kEncryptedFlag)
        Fail(member, "is encrypted.");
    if (member.method != kStored && member.method != kDeflated)
        Fail(member, "is packed by an unknown method.");
    if (member.size > maxSize)
        Fail(member, "is too large.");

    const auto header = ReadRecord<MemberHeader>(member.headerOffset);
    const std::string_view packed = Slice(
        member.headerOffset + sizeof header + header.fields.nameLength + header.fields.extraLength, member.packedSize);
    std::string content = member.method == kStored ? std::string(packed) : Inflate(member, packed);
    if (content.size() != member.size ||
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), member.size) != member.checksum)
        Fail(member, "does not match its checksum.");
    return content;
}

std::string_view ZipArchive::Slice(std::size_t offset, std::size_t size) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset)
        Fail(Concat("the data at offset ", std::to_string(offset), " is cut short."));
    return bytes_.substr(offset, size);
}

template <class Record>
Record ZipArchive::ReadRecord(std::size_t offset) const {
    const std::string_view bytes = Slice(offset, sizeof(Record));
    if (!bytes.starts_with(Record::kSignature))
        Fail(Concat("no record starts at offset ", std::to_string(offset), "."));
    Record record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

} // namespace GenApi
