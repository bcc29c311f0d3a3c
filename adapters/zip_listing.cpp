#include "adapters/zip_listing.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include <unzip.h>

#include "adapters/utf8_validation.hpp"
#include "adapters/zip_entry_checks.hpp"
#include "adapters/zip_file_functions.hpp"

namespace kuv::zip {

namespace {

constexpr std::size_t kNameBufferSize = 256;
constexpr uLong kNameCapacity = 255;
constexpr std::string_view kResourceForkFolder = "__MACOSX/";
constexpr uLong kMaxExtraFieldSize = 0xFFFF;

ZipError makeError(int code) {
    std::string description;
    switch (code) {
        case ZipError::kOpenArchiveFailed: description = "failed to open zip file"; break;
        case ZipError::kOpenEntryFailed: description = "failed to open file in zip archive"; break;
        default: description = "failed to retrieve info for file"; break;
    }
    ZipError error{std::string(ZipWrapperErrorDomain), code, {}};
    error.userInfo.emplace(NSLocalizedDescriptionKey, std::move(description));
    return error;
}

void storeError(std::optional<ZipError>* place, int code) {
    if (place != nullptr) *place = makeError(code);
}

class OpenArchive {
public:
    explicit OpenArchive(unzFile handle) : handle_(handle) {}
    ~OpenArchive() { unzClose(handle_); }  // also ends an entry left open
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;
    unzFile get() const { return handle_; }

private:
    unzFile handle_;
};

// minizip refuses AES entries (method 99) at its local header check. With the
// AES field naming stored or deflate, and the local header agreeing with the
// central record as minizip would otherwise require, the entry opens as any
// encrypted entry does without a password: nothing is decrypted or read.
bool isOpenableAesEntry(unzFile zip, ByteSource& bytes, std::uint64_t localHeaderOffset,
                        std::unique_ptr<char[]>& extra) {
    if (!extra) extra = std::make_unique_for_overwrite<char[]>(kMaxExtraFieldSize);
    unz_file_info64 info;
    std::memset(&info, 0, sizeof info);
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, extra.get(), kMaxExtraFieldSize, nullptr, 0) != UNZ_OK)
        return false;
    if (info.compression_method != kMethodAes) return false;
    const std::size_t extraSize = std::min<std::size_t>(info.size_file_extra, kMaxExtraFieldSize);
    const auto method = aesCompressionMethod(std::as_bytes(std::span(extra.get(), extraSize)));
    if (method != kMethodStored && method != kMethodDeflate) return false;
    const CentralEntryFacts central{info.compression_method, info.crc, info.compressed_size,
                                    info.uncompressed_size, info.size_filename};
    return localHeaderAgrees(bytes, localHeaderOffset, central);
}

// Opens the current entry for the listing, which supports the stored and
// deflate methods only.
// `extra` is a buffer for the AES check, made on first use.
bool openCurrentEntry(unzFile zip, ArchiveStream& stream, std::unique_ptr<char[]>& extra) {
    stream.lastAbsoluteSeek.reset();
    int method = -1;
    int level = 0;
    // unzOpenCurrentFile, reporting the method as well
    if (unzOpenCurrentFile2(zip, &method, &level, 0) == UNZ_OK) {
        if (method == kMethodStored || method == kMethodDeflate) return true;
        // minizip opens bzip2 entries raw rather than refusing them
        unzCloseCurrentFile(zip);
        return false;
    }
    // The refused open's first seek went to the entry's local header.
    const std::optional<std::uint64_t> localHeader = stream.lastAbsoluteSeek;
    return localHeader && isOpenableAesEntry(zip, *stream.bytes, *localHeader, extra);
}

}  // namespace

std::optional<std::vector<std::string>> listEntries(const void* path, const ByteSourceOpener& opener,
                                                    std::optional<ZipError>* error) {
    ArchiveFiles files(opener);
    unzFile handle = unzOpen2_64(path, files.functions());
    if (handle == nullptr) {
        if (path != nullptr) {
            std::unique_ptr<ByteSource> bytes = opener(path);
            if (bytes && isArchiveWithoutEntries(*bytes)) return std::vector<std::string>{};
        }
        storeError(error, ZipError::kOpenArchiveFailed);
        return std::nullopt;
    }
    const OpenArchive archive(handle);
    ArchiveStream* stream = files.openedStream();

    std::vector<std::string> names;
    std::unique_ptr<char[]> extraBuffer;
    if (unzGoToFirstFile(archive.get()) != UNZ_OK) return names;
    do {
        if (stream == nullptr || !openCurrentEntry(archive.get(), *stream, extraBuffer)) {
            storeError(error, ZipError::kOpenEntryFailed);
            return names;
        }
        unz_file_info info;
        std::memset(&info, 0, sizeof info);
        char name[kNameBufferSize] = {};
        if (unzGetCurrentFileInfo(archive.get(), &info, name, kNameCapacity, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            storeError(error, ZipError::kEntryInfoFailed);
            return names;
        }
        // minizip leaves a name of 255 bytes or more unterminated
        const std::string_view taken(name, strnlen(name, kNameCapacity));
        if (isValidUtf8(taken) && !taken.starts_with(kResourceForkFolder)) names.emplace_back(taken);
        unzCloseCurrentFile(archive.get());
    } while (unzGoToNextFile(archive.get()) == UNZ_OK);
    return names;
}

}  // namespace kuv::zip
