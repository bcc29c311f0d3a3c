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

const FileByteSource::Block* FileByteSource::blockAt(std::uint64_t offset) {
    const std::uint64_t start = offset - offset % kBlockSize;
    ++useClock_;
    if (blocks_[lastBlock_].filled && blocks_[lastBlock_].start == start) {
        blocks_[lastBlock_].lastUse = useClock_;
        return &blocks_[lastBlock_];
    }
    for (std::size_t i = 0; i < kBlockCount; ++i) {
        if (blocks_[i].filled && blocks_[i].start == start) {
            blocks_[i].lastUse = useClock_;
            lastBlock_ = i;
            return &blocks_[i];
        }
    }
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
    block.filled = false;
    std::size_t got = 0;
    while (got < kBlockSize) {
        const ssize_t n = ::pread(fd_, block.bytes.data() + got, kBlockSize - got,
                                  static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) return nullptr;
    block.start = start;
    block.length = got;
    block.lastUse = useClock_;
    block.filled = true;
    lastBlock_ = victim;
    return &block;
}

std::size_t FileByteSource::copy(std::uint64_t offset, std::span<std::byte> out) {
    std::size_t copied = 0;
    while (copied < out.size() && offset < size_) {
        const Block* block = blockAt(offset);
        if (block == nullptr) break;
        const std::uint64_t within = offset - block->start;
        if (within >= block->length) break;  // the file shrank since it was opened
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(block->length - within, out.size() - copied));
        std::memcpy(out.data() + copied, block->bytes.data() + within, n);
        copied += n;
        offset += n;
    }
    return copied;
}

std::size_t MemoryByteSource::copy(std::uint64_t offset, std::span<std::byte> out) {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes_.size() - offset, out.size()));
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return n;
}

}  // namespace kuv::zip
