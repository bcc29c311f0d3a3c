// minizip's file-function interface over a ByteSource, so the listing reads
// through cached blocks (or memory) instead of stdio.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <ioapi.h>

#include "adapters/zip_byte_source.hpp"

namespace kuv::zip {

// One open archive as minizip sees it: a read position over its bytes.
struct ArchiveStream {
    std::unique_ptr<ByteSource> bytes;
    std::uint64_t position = 0;
    // Target of the latest absolute seek. minizip seeks absolutely to each
    // header before reading it, so after a refused entry open this is where
    // that entry's local header lies.
    std::optional<std::uint64_t> lastAbsoluteSeek;
};

// Hands minizip its stream and keeps sight of it while it is open. Outlives
// the unzFile opened with functions().
class ArchiveFiles {
public:
    explicit ArchiveFiles(const ByteSourceOpener& opener);
    ArchiveFiles(const ArchiveFiles&) = delete;
    ArchiveFiles& operator=(const ArchiveFiles&) = delete;

    zlib_filefunc64_def* functions() { return &functions_; }
    // The stream minizip has open, or null.
    ArchiveStream* openedStream() const { return opened_; }

private:
    static voidpf ZCALLBACK openStream(voidpf opaque, const void* path, int mode);
    static uLong ZCALLBACK read(voidpf opaque, voidpf stream, void* buffer, uLong size);
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buffer, uLong size);
    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf stream);
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK closeStream(voidpf opaque, voidpf stream);
    static int ZCALLBACK testError(voidpf opaque, voidpf stream);

    const ByteSourceOpener& opener_;
    ArchiveStream* opened_ = nullptr;
    zlib_filefunc64_def functions_{};
};

}  // namespace kuv::zip
