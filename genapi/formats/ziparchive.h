#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GenApi {

/// Reads stored and deflated members of a ZIP archive in memory, which must outlive it. It trusts no size or offset
/// of the archive: every fault throws `GenICam::RuntimeException`.
class ZipArchive {
public:
    struct Member {
        std::string_view name;
        std::uint16_t flags;
        std::uint16_t method;
        std::uint32_t checksum;
        std::uint32_t packedSize;
        std::uint32_t size;
        std::uint32_t headerOffset;
    };

    explicit ZipArchive(std::string_view bytes);

    const std::vector<Member>& Members() const { return members_; }

    /// Throws when there is no member of that name.
    const Member& Find(std::string_view name) const;

    /// The content, checked against its checksum. A member larger than `maxSize` is refused.
    std::string Extract(const Member& member, std::size_t maxSize) const;

private:
    std::string_view Slice(std::size_t offset, std::size_t size) const;

    template <class Record>
    Record ReadRecord(std::size_t offset) const;

    std::string_view bytes_;
    std::vector<Member> members_;
};

} // namespace GenApi
