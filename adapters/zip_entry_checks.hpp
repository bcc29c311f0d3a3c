// Checks on archive records that minizip 1.x does not make the way the
// listing needs: AES-encrypted entries, and archives without entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "adapters/zip_byte_source.hpp"

namespace kuv::zip {

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kMethodAes = 99;

// The compression method that a WinZip AES extra field (0x9901) in `extraField`
// names for the data under the encryption; none when no well-formed one is there.
std::optional<std::uint16_t> aesCompressionMethod(std::span<const std::byte> extraField);

// What the central directory says of an entry, to hold its local header against.
struct CentralEntryFacts {
    std::uint64_t method = 0;
    std::uint64_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t nameLength = 0;
};

// Whether the local header at `offset` passes the checks minizip makes before
// it opens an entry: the signature, the same method, CRC and sizes (unless a
// data descriptor carries them) and the same name length.
bool localHeaderAgrees(ByteSource& bytes, std::uint64_t offset, const CentralEntryFacts& central);

// Whether the bytes are an archive without entries: one end-of-central-
// directory record at offset 0 describing an empty directory, maybe followed
// by its comment. minizip 1.x refuses to open such a file.
bool isArchiveWithoutEntries(ByteSource& bytes);

}  // namespace kuv::zip
