// Builds small 64-bit little-endian Mach-O images in memory for tests of the
// reader: a __TEXT segment holding the header and load commands, then a
// __DATA segment whose addresses equal their file offsets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kuv::classdump::testing {

// Both the address and the file offset at which __DATA begins. build() writes the 32-byte header
// and the load commands in front of it, so all commands together must fit in 0x1000 - 32 = 4064
// bytes, or they would run over the data.
inline constexpr uint64_t kDataStart = 0x1000;

struct SectionSpec {
    std::string segment;
    std::string name;
    uint64_t address = 0;
    uint64_t size = 0;
    uint32_t recordedOffset = 0;  // 0: the computed one
};

class SyntheticImage {
public:
    // bytes_ holds the file from offset 0, header space included, so an address can be used
    // directly as an index into it.
    explicit SyntheticImage(uint64_t dataSize = 0x3000) : bytes_(kDataStart + dataSize, 0), next_(kDataStart) {}

    // --- contents of __DATA ------------------------------------------------
    uint64_t allocate(uint64_t size, uint64_t alignment = 8) {
        // Rounds up to the alignment, which must not be zero: 0x1005 with alignment 8 becomes
        // 0x100C / 8 * 8 = 0x1008.
        next_ = (next_ + alignment - 1) / alignment * alignment;
        const uint64_t at = next_;
        next_ += size;
        if (next_ > bytes_.size()) bytes_.resize(next_);
        return at;
    }
    // The extra byte stays zero from the buffer's fill and ends the string; alignment 1 packs
    // strings without gaps.
    uint64_t string(std::string_view text) {
        const uint64_t at = allocate(text.size() + 1, 1);
        std::memcpy(bytes_.data() + at, text.data(), text.size());
        return at;
    }
    // Copies in host byte order, so the image comes out little-endian on a little-endian host. The
    // four bytes at this offset must already be allocated, as nothing here grows the buffer.
    void put32(uint64_t at, uint32_t value) { std::memcpy(bytes_.data() + at, &value, 4); }
    void put64(uint64_t at, uint64_t value) { std::memcpy(bytes_.data() + at, &value, 8); }
    uint64_t words(const std::vector<uint64_t>& values) {
        const uint64_t at = allocate(values.size() * 8);
        for (size_t i = 0; i < values.size(); ++i) put64(at + i * 8, values[i]);
        return at;
    }
    uint64_t blob(const std::vector<uint8_t>& data, uint64_t alignment = 8) {
        const uint64_t at = allocate(data.size(), alignment);
        std::memcpy(bytes_.data() + at, data.data(), data.size());
        return at;
    }

    // --- Objective-C structures ----------------------------------------------
    // A method list with the given entry size field and (selector, types) pairs.
    uint64_t methodList(const std::vector<std::pair<std::string, std::string>>& methods, uint32_t entrySize = 24) {
        std::vector<uint64_t> strings;
        for (const auto& [selector, types] : methods) {
            strings.push_back(string(selector));
            strings.push_back(string(types));
        }
        // An 8-byte header and three 8-byte words an entry, so two methods take 56 bytes. The
        // third word, the implementation, is left zero.
        const uint64_t at = allocate(8 + methods.size() * 24);
        // The entry size goes into the field alone; entries are laid out 24 bytes apart whatever
        // it says, so a test can record a size or flags that do not match.
        put32(at, entrySize);
        put32(at + 4, static_cast<uint32_t>(methods.size()));
        for (size_t i = 0; i < methods.size(); ++i) {
            put64(at + 8 + i * 24, strings[2 * i]);
            put64(at + 8 + i * 24 + 8, strings[2 * i + 1]);
        }
        return at;
    }
    struct ClassParts {
        std::string name;
        uint64_t superclass = 0;
        uint64_t instanceMethods = 0;
        uint64_t classMethods = 0;
        uint64_t protocols = 0;
        uint64_t ivars = 0;
        uint64_t properties = 0;
        uint64_t dataFlagBits = 0;  // low bits Swift sets in the data pointer
    };
    // class_t, its class_ro_t and a metaclass; returns the class address.
    uint64_t objcClass(const ClassParts& parts) {
        const uint64_t name = string(parts.name);
        // The leading 1 is the flag that marks a metaclass. Class methods hang on the metaclass,
        // as the runtime looks them up there.
        const uint64_t metaReadOnly = words({1, 0, 0, name, parts.classMethods, 0, 0, 0, 0});
        // Five words make a class: isa, superclass, two cache words and the data pointer. Each
        // structure is written before the one that points to it.
        const uint64_t meta = words({0, 0, 0, 0, metaReadOnly});
        const uint64_t readOnly =
            words({0, 0, 0, name, parts.instanceMethods, parts.protocols, parts.ivars, 0, parts.properties});
        // words() aligns to 8, so the low three bits of the address are free for flags: 0x1048 | 1
        // gives 0x1049. Flags above bit 2 could change the address.
        return words({meta, parts.superclass, 0, 0, readOnly | parts.dataFlagBits});
    }
    uint64_t protocol(const std::string& name, uint64_t instanceMethods, uint64_t optionalInstanceMethods,
                      uint64_t extendedTypes) {
        const uint64_t nameAt = string(name);
        const uint64_t at = words({0, nameAt, 0, instanceMethods, 0, optionalInstanceMethods, 0, 0, 0, extendedTypes, 0, 0});
        // Word 8 holds two 32-bit fields, and this sets the lower one, leaving the flags after it
        // zero. The size, twelve words of 8 bytes, tells a reader that the record reaches past the
        // extended types at offset 72.
        put32(at + 64, 96);  // size: through the class properties
        return at;
    }

    // --- load commands -------------------------------------------------------
    void addSection(SectionSpec section) { sections_.push_back(std::move(section)); }
    // A section listing the given pointers.
    void pointerSection(const std::string& name, const std::vector<uint64_t>& pointers) {
        const uint64_t at = words(pointers);
        addSection({"__DATA", name, at, pointers.size() * 8});
    }
    void imageInfo() {
        const uint64_t at = words({0});
        addSection({"__DATA", "__objc_imageinfo", at, 8});
    }
    // The size field counts the 8 bytes of command and size too, so a body of two words gives 16.
    // 64-bit Mach-O wants a multiple of 8, thus an even number of words.
    void command(uint32_t cmd, const std::vector<uint32_t>& body) {
        std::vector<uint8_t> raw(8 + body.size() * 4);
        const uint32_t size = static_cast<uint32_t>(raw.size());
        std::memcpy(raw.data(), &cmd, 4);
        std::memcpy(raw.data() + 4, &size, 4);
        std::memcpy(raw.data() + 8, body.data(), body.size() * 4);
        extraCommands_.push_back(std::move(raw));
    }
    void dylib(uint32_t cmd, const std::string& path) {
        // Rounds the path and at least one ending zero up to a multiple of 8: 7 characters take 8
        // bytes, 8 take 16. The 24 bytes before it are the fixed part, whose time stamp and
        // versions stay zero.
        std::vector<uint8_t> raw(24 + (path.size() + 8) / 8 * 8, 0);
        const uint32_t size = static_cast<uint32_t>(raw.size());
        const uint32_t nameOffset = 24;
        std::memcpy(raw.data(), &cmd, 4);
        std::memcpy(raw.data() + 4, &size, 4);
        std::memcpy(raw.data() + 8, &nameOffset, 4);
        std::memcpy(raw.data() + 24, path.data(), path.size());
        extraCommands_.push_back(std::move(raw));
    }
    bool writableData = true;
    uint32_t fileType = 6;

    // The finished file: header, __TEXT, __DATA with its sections, then the
    // other commands in the order they were added.
    std::vector<uint8_t> build() const {
        std::vector<uint8_t> file = bytes_;
        std::vector<uint8_t> commands;
        const auto append32 = [&](uint32_t v) { commands.insert(commands.end(), (uint8_t*)&v, (uint8_t*)&v + 4); };
        const auto append64 = [&](uint64_t v) { commands.insert(commands.end(), (uint8_t*)&v, (uint8_t*)&v + 8); };
        const auto appendName = [&](const std::string& name) {
            char field[16] = {};
            // Names fill a 16-byte field padded with zeros. One of exactly 16 characters, such as
            // __objc_classlist, has no ending zero, and a longer one is cut.
            std::memcpy(field, name.data(), std::min<size_t>(name.size(), 16));
            commands.insert(commands.end(), field, field + 16);
        };
        const auto segment = [&](const std::string& name, uint64_t vm, uint64_t fileOffset, uint64_t size,
                                 uint32_t protection, const std::vector<SectionSpec>& sections) {
            append32(0x19);
            // 72 bytes for the segment command and 80 for each section that follows it, so two
            // sections give 232. The fields appended below must keep adding up to these sizes.
            append32(static_cast<uint32_t>(72 + 80 * sections.size()));
            appendName(name);
            append64(vm);
            append64(size);
            append64(fileOffset);
            append64(size);
            append32(protection);
            append32(protection);
            append32(static_cast<uint32_t>(sections.size()));
            append32(0);
            for (const SectionSpec& s : sections) {
                appendName(s.name);
                appendName(s.segment);
                append64(s.address);
                append64(s.size);
                append32(s.recordedOffset ? s.recordedOffset : static_cast<uint32_t>(s.address));
                for (int i = 0; i < 7; ++i) append32(0);
            }
        };
        segment("__TEXT", 0, 0, kDataStart, 5, {});
        segment("__DATA", kDataStart, kDataStart, file.size() - kDataStart, writableData ? 3 : 1, sections_);
        for (const auto& raw : extraCommands_) commands.insert(commands.end(), raw.begin(), raw.end());
        // Made after the commands, because it holds their number and total size. The 2 counts the
        // __TEXT and __DATA segments.
        const uint32_t header[8] = {0xFEEDFACF, 0x0100000C, 0, fileType,
                                    static_cast<uint32_t>(2 + extraCommands_.size()),
                                    static_cast<uint32_t>(commands.size()), 0, 0};
        std::memcpy(file.data(), header, sizeof header);
        std::memcpy(file.data() + 32, commands.data(), commands.size());
        return file;
    }

private:
    std::vector<uint8_t> bytes_;
    uint64_t next_;
    std::vector<SectionSpec> sections_;
    std::vector<std::vector<uint8_t>> extraCommands_;
};

// A file in a fresh temporary directory, removed with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::vector<uint8_t>& contents, std::string name = "image") {
        char pattern[] = "/tmp/kuv-classdump-test-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        path_ = directory_ / name;
        if (FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), f);
            std::fclose(f);
        }
    }
    ~TemporaryFile() {
        std::error_code ignored;
        // The error_code form reports a failed removal without throwing a filesystem error out of
        // the destructor.
        std::filesystem::remove_all(directory_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
    std::filesystem::path path_;
};

}  // namespace kuv::classdump::testing
