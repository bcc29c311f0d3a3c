/*
 * Serves reads at absolute offsets out of windows, runs of bytes that lie together in a cached
 * file block or in the caller's memory. A read that the last window cannot answer asks for new
 * windows until the output is full or one comes back empty. For files, a window is the rest of an
 * aligned block, and the least recently used block gives way when a new one is needed.
 */
#include "adapters/zip_byte_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuv::zip {

std::unique_ptr<FileByteSource> FileByteSource::open(const char* path) {
    if (path == nullptr) return nullptr;
    // Non-blocking so that a FIFO named as an archive fails instead of
    // waiting for a writer; regular files ignore the flag.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileByteSource>(
        new FileByteSource(fd, static_cast<std::uint64_t>(status.st_size)));
}

FileByteSource::~FileByteSource() { ::close(fd_); }

std::size_t ByteSource::copyThroughWindows(std::uint64_t offset, std::span<std::byte> out) {
    std::size_t copied = 0;
    while (copied < out.size()) {
        const std::span<const std::byte> window = windowAt(offset);
        if (window.empty()) break;
        // Remembered so that the inline copy can answer later reads from the same window.
        windowStart_ = offset;
        window_ = window;
        const std::size_t n = std::min(window.size(), out.size() - copied);
        std::memcpy(out.data() + copied, window.data(), n);
        copied += n;
        offset += n;
    }
    return copied;
}

const FileByteSource::Block* FileByteSource::blockAt(std::uint64_t offset) {
    // Blocks start at multiples of the block size: offset 100000 falls in the block at 65536,
    // 34464 bytes in.
    const std::uint64_t start = offset - offset % kBlockSize;
    ++useClock_;
    for (Block& block : blocks_) {
        if (block.filled && block.start == start) {
            block.lastUse = useClock_;
            return &block;
        }
    }
    // A block not yet filled is taken first, otherwise the one with the smallest use time.
    std::size_t victim = 0;
    for (std::size_t i = 0; i < kBlockCount; ++i) {
        if (!blocks_[i].filled) {
            victim = i;
            break;
        }
        if (blocks_[i].lastUse < blocks_[victim].lastUse) victim = i;
    }
    Block& block = blocks_[victim];
    block.bytes.resize(kBlockSize);
    // Cleared before the read, so a failed refill cannot leave the old start matching this block.
    block.filled = false;
    std::size_t got = 0;
    while (got < kBlockSize) {
        const ssize_t n = ::pread(fd_, block.bytes.data() + got, kBlockSize - got,
                                  static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both stop here, and the bytes got so far still make a
        // shorter block.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) return nullptr;
    block.start = start;
    block.length = got;
    block.lastUse = useClock_;
    block.filled = true;
    return &block;
}

std::span<const std::byte> FileByteSource::windowAt(std::uint64_t offset) {
    if (offset >= size_) return {};
    const Block* block = blockAt(offset);
    if (block == nullptr) return {};
    const std::uint64_t within = offset - block->start;
    if (within >= block->length) return {};  // the file shrank since it was opened
    // Keeps to the size taken at opening even if the file has grown: with a size of 70000, the
    // block at 65536 gives at most 4464 bytes.
    const std::uint64_t limit = std::min<std::uint64_t>(block->length, size_ - block->start);
    return std::span<const std::byte>(block->bytes).subspan(static_cast<std::size_t>(within),
                                                           static_cast<std::size_t>(limit - within));
}

std::span<const std::byte> MemoryByteSource::windowAt(std::uint64_t offset) {
    if (offset >= bytes_.size()) return {};
    return bytes_.subspan(static_cast<std::size_t>(offset));
}

}  // namespace kuv::zip
