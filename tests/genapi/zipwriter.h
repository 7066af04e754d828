#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// A ZIP archive of deflated members, each given as its name and its content.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
    const auto field = [](std::size_t bytes, std::uint64_t value) {
        return std::string(reinterpret_cast<const char*>(&value), bytes);
    };
    constexpr int kVersion = 20;

    std::string archive;
    std::string directory;
    for (const auto& [name, content] : members) {
        const auto* bytes = reinterpret_cast<const Bytef*>(content.data());
        uLongf size = compressBound(content.size());
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, bytes, content.size());
        // ZIP has no use for zlib's header of two bytes and trailer of four.
        packed = packed.substr(2, size - 6);

        const std::string fields = field(2, kVersion) + field(2, 0) + field(2, Z_DEFLATED) + field(4, 0) +
                                   field(4, crc32(0, bytes, content.size())) + field(4, packed.size()) +
                                   field(4, content.size()) + field(2, name.size()) + field(2, 0);
        directory += "PK\1\2" + field(2, kVersion) + fields + std::string(10, '\0') + field(4, archive.size()) + name;
        archive += "PK\3\4" + fields + name + packed;
    }
    return archive + directory + "PK\5\6" + field(4, 0) + field(2, members.size()) + field(2, members.size()) +
           field(4, directory.size()) + field(4, archive.size()) + field(2, 0);
}

} // namespace test
