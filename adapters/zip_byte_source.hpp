// Bytes of an archive read at absolute offsets, from a file or from memory.
#pragma once

#include <array>
#include <cstddef>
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
    // fewer than asked at the end of the source or on a read error.
    virtual std::size_t copy(std::uint64_t offset, std::span<std::byte> out) = 0;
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
    std::size_t copy(std::uint64_t offset, std::span<std::byte> out) override;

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
    const Block* blockAt(std::uint64_t offset);

    int fd_;
    std::uint64_t size_;
    std::uint64_t useClock_ = 0;
    std::size_t lastBlock_ = 0;
    std::array<Block, kBlockCount> blocks_;
};

// Bytes already in memory, owned by the caller and outliving the source.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t copy(std::uint64_t offset, std::span<std::byte> out) override;

private:
    std::span<const std::byte> bytes_;
};

// Turns the path handed to minizip into the bytes to read; null when the
// path is absent or cannot be opened.
using ByteSourceOpener = std::function<std::unique_ptr<ByteSource>(const void* path)>;

}  // namespace kuv::zip
