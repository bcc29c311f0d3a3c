/*
 * Decodes little-endian fields of archive records to answer three separate questions: which method
 * an AES field names, whether a local header matches its central record, and whether an archive is
 * empty. Every field goes through a reader that yields nothing outside its range. The two checks
 * on a byte source copy what they need first and treat a short copy as a failed check.
 */
#include "adapters/zip_entry_checks.hpp"

#include <array>
#include <vector>

namespace kuv::zip {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kEndOfCentralDirectorySize = 22;
constexpr std::uint64_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kAesExtraFieldId = 0x9901;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;

// Little-endian fields of a bounded byte range; every read is checked.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> read(std::size_t offset, std::size_t width) const {
        // The offset is compared first, so the subtraction cannot wrap.
        if (offset > bytes_.size() || width > bytes_.size() - offset) return std::nullopt;
        std::uint32_t value = 0;
        // Going from the last byte to the first makes the first the lowest: 50 4B 03 04 reads as
        // 0x04034b50.
        for (std::size_t i = width; i-- > 0;)
            value = (value << 8) | std::to_integer<std::uint32_t>(bytes_[offset + i]);
        return value;
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const {
        auto value = read(offset, 2);
        return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const { return read(offset, 4); }

private:
    std::span<const std::byte> bytes_;
};

}  // namespace

std::optional<std::uint16_t> aesCompressionMethod(std::span<const std::byte> extraField) {
    const FieldReader fields(extraField);
    std::size_t at = 0;
    while (true) {
        const auto id = fields.u16(at);
        const auto size = fields.u16(at + 2);
        // Running out of fields ends the walk here, so an empty extra field gives no method.
        if (!id || !size) return std::nullopt;
        const std::size_t data = at + 4;
        // Both reads succeeded, so `data` is at most the size of the field and the subtraction
        // cannot wrap.
        if (*size > extraField.size() - data) return std::nullopt;
        if (*id == kAesExtraFieldId) {
            // version (1 = AE-1, 2 = AE-2), vendor "AE", key strength, method
            if (*size < 7) return std::nullopt;
            const auto version = fields.u16(data);
            const auto vendor = fields.u16(data + 2);
            if (version != 1 && version != 2) return std::nullopt;
            // "A" is 0x41 and "E" is 0x45, with the first byte lowest.
            if (vendor != 0x4541) return std::nullopt;
            return fields.u16(data + 5);
        }
        // Each step moves on by at least the 4 bytes of id and size, so the walk ends even on
        // fields of size 0.
        at = data + *size;
    }
}

bool localHeaderAgrees(ByteSource& bytes, std::uint64_t offset, const CentralEntryFacts& central) {
    std::array<std::byte, kLocalHeaderSize> header{};
    if (bytes.copy(offset, header) != header.size()) return false;
    // The header is a full 30 bytes and the last field read ends at 28, so the reads below can be
    // dereferenced without a test.
    const FieldReader fields(header);
    if (fields.u32(0) != kLocalHeaderSignature) return false;
    // With this flag the CRC and sizes follow the data, so only the method and the name length are
    // compared.
    const bool sizesInDescriptor = (*fields.u16(6) & kDataDescriptorFlag) != 0;
    if (*fields.u16(8) != central.method) return false;
    if (!sizesInDescriptor) {
        if (*fields.u32(14) != central.crc) return false;
        // 0xFFFFFFFF: the real size is in the zip64 extra field
        const std::uint32_t compressed = *fields.u32(18);
        const std::uint32_t uncompressed = *fields.u32(22);
        if (compressed != 0xFFFFFFFF && compressed != central.compressedSize) return false;
        if (uncompressed != 0xFFFFFFFF && uncompressed != central.uncompressedSize) return false;
    }
    return *fields.u16(26) == central.nameLength;
}

bool isArchiveWithoutEntries(ByteSource& bytes) {
    const std::uint64_t size = bytes.size();
    // Only sizes from 22 to 65557 (22 + 65535) go on, which also bounds the buffer below.
    if (size < kEndOfCentralDirectorySize || size - kEndOfCentralDirectorySize > kMaxCommentSize)
        return false;
    std::vector<std::byte> all(static_cast<std::size_t>(size));
    if (bytes.copy(0, all) != all.size()) return false;
    const FieldReader fields(all);
    if (fields.u32(0) != kEndOfCentralDirectorySignature) return false;
    // disk numbers, entry counts, directory size and offset: all zero
    for (std::size_t at = 4; at < 20; at += 2)
        if (fields.u16(at) != 0) return false;
    // minizip takes the last record in the file: a later signature (in the
    // comment) would be the one it read and refused.
    for (std::size_t at = 1; at + 4 <= all.size(); ++at)
        if (fields.u32(at) == kEndOfCentralDirectorySignature) return false;
    return true;
}

}  // namespace kuv::zip
