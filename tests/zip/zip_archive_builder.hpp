// Writes ZIP archives byte by byte for the listing tests, the fuzz seeds and
// the benchmark, including the malformed shapes real archivers never write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kuv::testing {

struct FixtureEntry {
    std::string name;  // raw bytes, any encoding
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::string data;          // written as is; nothing reads it back
    std::string centralExtra;  // raw extra field of the central record
    std::string localExtra;    // raw extra field of the local header
};

// A built archive with the offsets of its records, for tests that break them.
struct BuiltArchive {
    std::string bytes;
    std::vector<std::size_t> localHeaders;
    std::vector<std::size_t> centralRecords;
    std::size_t endRecord = 0;

    void put16(std::size_t offset, std::uint16_t value);
    void put32(std::size_t offset, std::uint32_t value);
};

struct ArchiveLayout {
    std::string prefix;       // bytes before the archive, as in a self-extractor
    std::string comment;      // archive comment after the end record
    bool zip64 = false;       // also forced when there are more than 65,535 entries

    static ArchiveLayout withPrefix(std::string bytes) { return {std::move(bytes), {}, false}; }
    static ArchiveLayout withComment(std::string text) { return {{}, std::move(text), false}; }
    static ArchiveLayout forcedZip64() { return {{}, {}, true}; }
};

BuiltArchive buildArchive(const std::vector<FixtureEntry>& entries, const ArchiveLayout& layout = {});

// A WinZip AES extra field (0x9901, AE-2, 256-bit key) naming `method`.
std::string aesExtraField(std::uint16_t method);

// Entries named `prefix` + index, stored and empty.
std::vector<FixtureEntry> numberedEntries(std::size_t count, std::string_view prefix);

}  // namespace kuv::testing
