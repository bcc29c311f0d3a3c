/*
 * Lets minizip read an archive through a byte source. The constructor fills the function table and
 * passes the object itself as the opaque value that minizip hands back to the callbacks. Opening
 * makes a stream that owns its bytes, reads and seeks move its position, and closing frees it. The
 * object keeps a pointer to the stream while it is open, so that the listing can see where minizip
 * last seeked.
 */
#include "adapters/zip_file_functions.hpp"

#include <cstddef>
#include <limits>
#include <new>
#include <span>

namespace kuv::zip {

// The opener is held by reference and must outlive this object.
ArchiveFiles::ArchiveFiles(const ByteSourceOpener& opener) : opener_(opener) {
    functions_.zopen64_file = &ArchiveFiles::openStream;
    functions_.zread_file = &ArchiveFiles::read;
    functions_.zwrite_file = &ArchiveFiles::write;
    functions_.ztell64_file = &ArchiveFiles::tell;
    functions_.zseek64_file = &ArchiveFiles::seek;
    functions_.zclose_file = &ArchiveFiles::closeStream;
    functions_.zerror_file = &ArchiveFiles::testError;
    functions_.opaque = this;
}

// The callbacks run inside minizip's C code: nothing may escape them.

voidpf ZCALLBACK ArchiveFiles::openStream(voidpf opaque, const void* path, int) {
    auto* files = static_cast<ArchiveFiles*>(opaque);
    if (path == nullptr) return nullptr;
    try {
        std::unique_ptr<ByteSource> bytes = files->opener_(path);
        if (!bytes) return nullptr;
        // From here minizip holds the stream, and only closeStream deletes it.
        auto* stream = new ArchiveStream{std::move(bytes), 0, std::nullopt};
        files->opened_ = stream;
        return stream;
    } catch (...) {
        return nullptr;
    }
}

uLong ZCALLBACK ArchiveFiles::read(voidpf, voidpf opaque_stream, void* buffer, uLong size) {
    auto* stream = static_cast<ArchiveStream*>(opaque_stream);
    const std::size_t copied = stream->bytes->copy(
        stream->position, std::span(static_cast<std::byte*>(buffer), static_cast<std::size_t>(size)));
    // Moves on by what was really copied, so a short read leaves the position at the first byte
    // not delivered.
    stream->position += copied;
    return static_cast<uLong>(copied);
}

// Reporting 0 bytes written makes the archive read-only to minizip.
uLong ZCALLBACK ArchiveFiles::write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK ArchiveFiles::tell(voidpf, voidpf opaque_stream) {
    return static_cast<ArchiveStream*>(opaque_stream)->position;
}

long ZCALLBACK ArchiveFiles::seek(voidpf, voidpf opaque_stream, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<ArchiveStream*>(opaque_stream);
    std::uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = stream->bytes->size(); break;
        default: return -1;
    }
    // As with fseeko, the offset is signed (minizip steps back over an extra
    // field it has just read by passing a wrapped negative), and any position
    // a signed file offset can hold is fine, past the end too.
    const auto delta = static_cast<std::int64_t>(offset);
    constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Checked before the cast, which would otherwise turn a larger base negative.
    if (base > kLimit) return -1;
    const auto start = static_cast<std::int64_t>(base);
    // Neither test can overflow: a negative delta is added to a base of at least 0, and a positive
    // one is held against the room left. From 100, a delta of -4 gives 96, while -101 is refused.
    if (delta < 0 ? start + delta < 0 : start > std::numeric_limits<std::int64_t>::max() - delta) return -1;
    stream->position = static_cast<std::uint64_t>(start + delta);
    if (origin == ZLIB_FILEFUNC_SEEK_SET) stream->lastAbsoluteSeek = stream->position;
    return 0;
}

int ZCALLBACK ArchiveFiles::closeStream(voidpf opaque, voidpf opaque_stream) {
    auto* files = static_cast<ArchiveFiles*>(opaque);
    auto* stream = static_cast<ArchiveStream*>(opaque_stream);
    // Closing a stream other than the remembered one leaves the pointer alone.
    if (files->opened_ == stream) files->opened_ = nullptr;
    delete stream;
    return 0;
}

int ZCALLBACK ArchiveFiles::testError(voidpf, voidpf) { return 0; }

}  // namespace kuv::zip
