/*
 * Maps a file and recognises it by its first four bytes, read big-endian whatever the file's own
 * byte order. A fat file has its slice table copied out, while a thin one has its CPU type and
 * subtype read in the byte order the magic implies. The mapping is handed to the object only once
 * the magic is known, so files that are not recognised yield null.
 */
#include "classdump/macho/input_file.hpp"

#include "classdump/macho/macho_constants.hpp"
#include "classdump/macho/mapped_file.hpp"

namespace kuv::classdump {
namespace {

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t readLittleEndian32(const uint8_t* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

// Both byte orders must be listed: the magic of a little-endian file, read big-endian, shows up as
// one of the kCigam values.
bool isThinMagic(uint32_t magic) {
    return magic == macho::kMagic32 || magic == macho::kMagic64 || magic == macho::kCigam32 ||
           magic == macho::kCigam64;
}

}  // namespace

std::unique_ptr<InputFile> InputFile::open(const std::filesystem::path& path) {
    auto mapping = MappedFile::open(path);
    if (!mapping) return nullptr;
    const std::span<const uint8_t> bytes = mapping->bytes();
    if (bytes.size() < 4) return nullptr;

    std::unique_ptr<InputFile> file(new InputFile);
    file->path_ = path.string();
    const uint32_t bigEndianMagic = readBigEndian32(bytes.data());
    if (bigEndianMagic == macho::kFatMagic) {
        file->kind_ = Kind::fat;
        if (bytes.size() >= macho::kFatHeaderSize) {
            const uint32_t count = readBigEndian32(bytes.data() + 4);
            // Only the entries that lie inside the file are slices; a header
            // claiming more than fit is read as far as it goes.
            const uint64_t fitting = (bytes.size() - macho::kFatHeaderSize) / macho::kFatArchSize;
            // A 68-byte file has room for (68 - 8) / 20 = 3 entries, so a header claiming 5 yields
            // 3 slices. This also bounds the reserve below by the file's size.
            const uint64_t usable = count < fitting ? count : fitting;
            file->slices_.reserve(usable);
            for (uint64_t i = 0; i < usable; ++i) {
                const uint8_t* entry = bytes.data() + macho::kFatHeaderSize + i * macho::kFatArchSize;
                FatSlice slice;
                slice.architecture.cpuType = static_cast<int32_t>(readBigEndian32(entry));
                slice.architecture.cpuSubtype = static_cast<int32_t>(readBigEndian32(entry + 4));
                slice.offset = readBigEndian32(entry + 8);
                slice.size = readBigEndian32(entry + 12);
                file->slices_.push_back(slice);
            }
        }
    } else if (isThinMagic(bigEndianMagic)) {
        file->kind_ = Kind::thin;
        // The subtype ends at byte 12. A shorter thin file still opens, but without an
        // architecture.
        if (bytes.size() >= 12) {
            // The magic reads as FEEDFACx big-endian only in big-endian files.
            const bool bigEndianFile =
                bigEndianMagic == macho::kMagic32 || bigEndianMagic == macho::kMagic64;
            auto read = bigEndianFile ? readBigEndian32 : readLittleEndian32;
            file->thinArchitecture_ = Architecture{static_cast<int32_t>(read(bytes.data() + 4)),
                                                   static_cast<int32_t>(read(bytes.data() + 8))};
        }
    } else {
        return nullptr;
    }
    file->mapping_ = std::move(mapping);
    return file;
}

// Defined here because the header only declares MappedFile, and the unique_ptr needs the complete
// type to delete it.
InputFile::~InputFile() = default;

std::span<const uint8_t> InputFile::bytes() const { return mapping_->bytes(); }

}  // namespace kuv::classdump
