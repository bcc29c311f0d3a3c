// A file opened for the header dump: mapped read-only, never copied, and
// recognised as a fat file (0xCAFEBABE, big-endian) or a thin Mach-O file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classdump/macho/architecture.hpp"

namespace kuv::classdump {

class MappedFile;

struct FatSlice {
    Architecture architecture;  // as the fat header records it
    uint64_t offset = 0;
    uint64_t size = 0;
};

class InputFile {
public:
    enum class Kind { fat, thin };

    // Nothing when the file is missing or unreadable, shorter than 4 bytes, or
    // begins with neither the fat magic nor one of the four Mach-O magics.
    static std::unique_ptr<InputFile> open(const std::filesystem::path& path);

    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    std::span<const uint8_t> bytes() const;

    // Fat files: the slices in header order (they may point outside the
    // file; loading checks that). Empty for thin files.
    const std::vector<FatSlice>& slices() const { return slices_; }
    // Thin files: the header's CPU type and subtype, when the header is long
    // enough to hold them.
    std::optional<Architecture> thinArchitecture() const { return thinArchitecture_; }

private:
    InputFile() = default;

    std::unique_ptr<MappedFile> mapping_;
    std::string path_;
    Kind kind_ = Kind::thin;
    std::vector<FatSlice> slices_;
    std::optional<Architecture> thinArchitecture_;
};

}  // namespace kuv::classdump
