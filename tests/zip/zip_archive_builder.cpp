/*
 * Builds a ZIP archive in one string: the prefix, then a local header with data per entry, then
 * the central records, an optional ZIP64 record with its locator, and the end record. The position
 * of each header is noted while writing, because the central records point back to the local
 * headers and tests patch them later. Those noted positions count from the start of the string,
 * whereas offsets stored inside the archive count from the end of the prefix.
 */
#include "zip_archive_builder.hpp"

#include <zlib.h>

#include <fmt/format.h>

namespace kuv::testing {

namespace {

// Little-endian, as ZIP requires: 0x0314 becomes 14 03. Bits above the low 16 are dropped, so a
// length passed here must not exceed 65,535.
void append16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void append32(std::string& out, std::uint32_t value) {
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}
void append64(std::string& out, std::uint64_t value) {
    append32(out, static_cast<std::uint32_t>(value));
    append32(out, static_cast<std::uint32_t>(value >> 32));
}

// The hour sits in bits 11 and up, so 12 << 11 is 0x6000. The date packs years since 1980, month
// and day as 45 << 9 | 1 << 5 | 1, which is 0x5A21.
constexpr std::uint32_t kDosTime = 0x6000;  // 12:00:00
constexpr std::uint32_t kDosDate = 0x5A21;  // 2025-01-01

}  // namespace

// Overwrites two bytes in place, so the recorded offsets stay valid. Both offset and offset + 1
// must lie inside bytes.
void BuiltArchive::put16(std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void BuiltArchive::put32(std::size_t offset, std::uint32_t value) {
    put16(offset, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

BuiltArchive buildArchive(const std::vector<FixtureEntry>& entries, const ArchiveLayout& layout) {
    BuiltArchive built;
    std::string& out = built.bytes;
    out = layout.prefix;
    // Kept for the second loop, since the central record repeats the CRC of the local header.
    std::vector<std::uint32_t> crcs;
    for (const FixtureEntry& entry : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        crcs.push_back(crc);
        built.localHeaders.push_back(out.size());
        // Offsets are relative to the archive, which starts after the prefix.
        append32(out, 0x04034b50);
        append16(out, 20);
        append16(out, entry.flags);
        append16(out, entry.method);
        append16(out, kDosTime);
        append16(out, kDosDate);
        append32(out, crc);
        append32(out, static_cast<std::uint32_t>(entry.data.size()));
        append32(out, static_cast<std::uint32_t>(entry.data.size()));
        append16(out, static_cast<std::uint32_t>(entry.name.size()));
        append16(out, static_cast<std::uint32_t>(entry.localExtra.size()));
        out += entry.name;
        out += entry.localExtra;
        out += entry.data;
    }
    const std::size_t directoryStart = out.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FixtureEntry& entry = entries[i];
        built.centralRecords.push_back(out.size());
        append32(out, 0x02014b50);
        append16(out, 0x0314);  // made by Unix, 2.0
        append16(out, 20);
        append16(out, entry.flags);
        append16(out, entry.method);
        append16(out, kDosTime);
        append16(out, kDosDate);
        append32(out, crcs[i]);
        append32(out, static_cast<std::uint32_t>(entry.data.size()));
        append32(out, static_cast<std::uint32_t>(entry.data.size()));
        append16(out, static_cast<std::uint32_t>(entry.name.size()));
        append16(out, static_cast<std::uint32_t>(entry.centralExtra.size()));
        append16(out, 0);  // comment
        append16(out, 0);  // disk
        append16(out, 0);  // internal attributes
        // The high half of the external attributes holds the Unix mode, here a regular file with
        // rw-r--r--. The shift gives 0x81A40000, which needs the unsigned suffix because it does
        // not fit a signed 32-bit int.
        append32(out, 0100644u << 16);
        // With a 1,000-byte prefix the first local header is at 1,000 in the string but is stored
        // as 0.
        append32(out, static_cast<std::uint32_t>(built.localHeaders[i] - layout.prefix.size()));
        out += entry.name;
        out += entry.centralExtra;
    }
    const std::size_t directorySize = out.size() - directoryStart;
    const std::size_t directoryOffset = directoryStart - layout.prefix.size();
    // The plain end record has 16-bit counts, so 65,535 entries still fit and 65,536 switch to
    // ZIP64.
    const bool zip64 = layout.zip64 || entries.size() > 0xFFFF;
    if (zip64) {
        // Taken before the record is appended, because the locator after it must point to its
        // start.
        const std::size_t record = out.size() - layout.prefix.size();
        append32(out, 0x06064b50);
        // Two 2-byte versions, two 4-byte disk numbers and four 8-byte values make 44; the
        // signature and this size field are not counted.
        append64(out, 44);  // size of the rest of the record
        append16(out, 45);
        append16(out, 45);
        append32(out, 0);
        append32(out, 0);
        append64(out, entries.size());
        append64(out, entries.size());
        append64(out, directorySize);
        append64(out, directoryOffset);
        append32(out, 0x07064b50);  // locator
        append32(out, 0);
        append64(out, record);
        append32(out, 1);
    }
    built.endRecord = out.size();
    // 0xFFFF tells a reader to take the count from the ZIP64 record. The directory size and offset
    // below keep their real values in both forms.
    const std::uint32_t count = zip64 ? 0xFFFF : static_cast<std::uint32_t>(entries.size());
    append32(out, 0x06054b50);
    append16(out, 0);
    append16(out, 0);
    append16(out, count);
    append16(out, count);
    append32(out, static_cast<std::uint32_t>(directorySize));
    append32(out, static_cast<std::uint32_t>(directoryOffset));
    append16(out, static_cast<std::uint32_t>(layout.comment.size()));
    out += layout.comment;
    return built;
}

std::string aesExtraField(std::uint16_t method) {
    std::string field;
    append16(field, 0x9901);
    // Two bytes of version, two of vendor, one of key strength and two of method follow, which
    // makes 7.
    append16(field, 7);
    append16(field, 2);  // AE-2
    field += "AE";
    field.push_back(3);  // 256-bit key
    append16(field, method);
    return field;
}

std::vector<FixtureEntry> numberedEntries(std::size_t count, std::string_view prefix) {
    std::vector<FixtureEntry> entries(count);
    // The index is not padded, so a count of 3 with "e" gives e0, e1 and e2. The other fields keep
    // their defaults.
    for (std::size_t i = 0; i < count; ++i) entries[i].name = fmt::format("{}{}", prefix, i);
    return entries;
}

}  // namespace kuv::testing
