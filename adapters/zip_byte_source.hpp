// Bytes of an archive read at absolute offsets, from a file or from memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kuv::zip {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Size in bytes, fixed when the source was opened.
    virtual std::uint64_t size() const = 0;

    // Copies the bytes at `offset` into `out`; returns how many were copied,
    // fewer than asked at the end of the source or on a read error. minizip
    // reads headers a byte or two at a time, so reads inside the window of
    // the previous one are served here without a call.
    std::size_t copy(std::uint64_t offset, std::span<std::byte> out) {
        if (offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
            out.size() <= window_.size() - (offset - windowStart_)) {
            const std::byte* from = window_.data() + (offset - windowStart_);
            if (out.size() <= 4) {  // the one- to four-byte fields of a header
                for (std::size_t i = 0; i < out.size(); ++i) out[i] = from[i];
            } else {
                std::memcpy(out.data(), from, out.size());
            }
            return out.size();
        }
        return copyThroughWindows(offset, out);
    }

protected:
    // The bytes from `offset` on that lie together, at least one unless
    // `offset` is at or past the end or a read fails. Valid until the next call.
    virtual std::span<const std::byte> windowAt(std::uint64_t offset) = 0;

private:
    std::size_t copyThroughWindows(std::uint64_t offset, std::span<std::byte> out);

    std::uint64_t windowStart_ = 0;
    std::span<const std::byte> window_;
};

// A file read through a few cached blocks: the listing alternates between
// the central directory and the local headers, both mostly read in order, so
// each keeps its own block and most reads take no system call.
class FileByteSource final : public ByteSource {
public:
    // Null when the path cannot be opened for reading.
    static std::unique_ptr<FileByteSource> open(const char* path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::uint64_t size() const override { return size_; }

    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr std::size_t kBlockCount = 4;

private:
    struct Block {
        std::uint64_t start = 0;
        std::size_t length = 0;  // bytes valid from `start`
        std::uint64_t lastUse = 0;
        bool filled = false;
        std::vector<std::byte> bytes;
    };

    FileByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::span<const std::byte> windowAt(std::uint64_t offset) override;
    const Block* blockAt(std::uint64_t offset);

    int fd_;
    std::uint64_t size_;
    std::uint64_t useClock_ = 0;
    std::array<Block, kBlockCount> blocks_;
};

// Bytes already in memory, owned by the caller and outliving the source.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }

private:
    std::span<const std::byte> windowAt(std::uint64_t offset) override;

    std::span<const std::byte> bytes_;
};

// Turns the path handed to minizip into the bytes to read; null when the
// path is absent or cannot be opened.
using ByteSourceOpener = std::function<std::unique_ptr<ByteSource>(const void* path)>;

}  // namespace kuv::zip
