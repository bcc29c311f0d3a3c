// A whole file mapped read-only into memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace kuv::classdump {

class MappedFile {
public:
    // Nothing when the path cannot be opened, is not a regular file, or is
    // empty (an empty file has nothing to map).
    static std::unique_ptr<MappedFile> open(const std::filesystem::path& path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    MappedFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    size_t size_;
};

}  // namespace kuv::classdump
