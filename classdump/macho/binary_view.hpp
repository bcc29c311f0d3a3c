// One bounded view of the bytes of a file or slice. Every read names its
// offset and length and fails, as a value, when it would leave the view.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "classdump/expected.hpp"

namespace kuv::classdump {

// Does not own its bytes: the buffer must outlive the view, its sub-views and the strings read
// from it. The byte order is fixed at construction and passed on to sub-views.
class BinaryView {
public:
    BinaryView() = default;
    BinaryView(std::span<const uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    uint64_t size() const { return bytes_.size(); }
    bool bigEndian() const { return bigEndian_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

    // Subtracts instead of adding, so huge inputs cannot wrap: offset 0xfffffffffffffff0 plus
    // length 0x20 would sum to 0x10 and seem to fit. The first test keeps the subtraction from
    // going below zero. An empty range exactly at the end is accepted.
    bool contains(uint64_t offset, uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    Expected<void> check(uint64_t offset, uint64_t length, std::string_view what) const {
        if (contains(offset, length)) return {};
        return Error{fmt::format("{} (0x{:x} bytes at offset 0x{:x}) runs past the end of the image (0x{:x} bytes)",
                                 what, length, offset, bytes_.size())};
    }

    // Unchecked reads: callers check the range first (check or contains).
    uint8_t u8At(uint64_t offset) const { return bytes_[offset]; }
    uint16_t u16At(uint64_t offset) const { return static_cast<uint16_t>(loadAt(offset, 2)); }
    uint32_t u32At(uint64_t offset) const { return static_cast<uint32_t>(loadAt(offset, 4)); }
    uint64_t u64At(uint64_t offset) const { return loadAt(offset, 8); }
    // Reads 8 bytes when wide, else 4 bytes extended with zeros; the range checked beforehand must
    // match that width.
    uint64_t wordAt(uint64_t offset, bool wide) const { return wide ? u64At(offset) : u32At(offset); }

    Expected<uint32_t> u32(uint64_t offset, std::string_view what) const {
        if (auto ok = check(offset, 4, what); !ok) return std::move(ok).takeError();
        return u32At(offset);
    }

    // Offsets in the result start again at 0, so errors from later reads on it give positions
    // relative to the sub-view, not to the file.
    Expected<BinaryView> sub(uint64_t offset, uint64_t length, std::string_view what) const {
        if (auto ok = check(offset, length, what); !ok) return std::move(ok).takeError();
        return BinaryView(bytes_.subspan(offset, length), bigEndian_);
    }

    // A NUL-terminated string that starts at `offset` and ends inside the view.
    Expected<std::string_view> cString(uint64_t offset, std::string_view what) const {
        // Even an empty string needs its NUL byte, so an offset equal to the size is already an
        // error here, unlike in contains.
        if (offset >= bytes_.size())
            return Error{fmt::format("{} at offset 0x{:x} lies outside the image (0x{:x} bytes)", what, offset,
                                     bytes_.size())};
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + offset);
        // The search is limited to the bytes left in the view, so an unterminated string ends as
        // an error instead of a read past the buffer.
        const void* end = std::memchr(start, 0, bytes_.size() - offset);
        if (!end)
            return Error{fmt::format("{} at offset 0x{:x} is not terminated inside the image", what, offset)};
        return std::string_view(start, static_cast<size_t>(static_cast<const char*>(end) - start));
    }

    // The fixed-size name fields of load commands (segment and section names)
    // need not end in NUL.
    std::string_view fixedString(uint64_t offset, size_t length) const {
        // Makes no range check, so the caller must have checked all `length` bytes. A name that
        // fills the field has no NUL and is returned at full length.
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + offset);
        const void* end = std::memchr(start, 0, length);
        return std::string_view(start, end ? static_cast<size_t>(static_cast<const char*>(end) - start) : length);
    }

private:
    // Callers pass a width of 2, 4 or 8; the default branch reads 8. memcpy is used because the
    // offset may be unaligned. The value is swapped only when the view and the host differ: bytes
    // 00 00 00 06 in a big-endian view load as 0x06000000 on a little-endian host and become 6.
    uint64_t loadAt(uint64_t offset, unsigned width) const {
        const uint8_t* p = bytes_.data() + offset;
        switch (width) {
            case 2: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return bigEndian_ != hostIsBigEndian() ? __builtin_bswap16(v) : v;
            }
            case 4: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return bigEndian_ != hostIsBigEndian() ? __builtin_bswap32(v) : v;
            }
            default: {
                uint64_t v;
                std::memcpy(&v, p, 8);
                return bigEndian_ != hostIsBigEndian() ? __builtin_bswap64(v) : v;
            }
        }
    }
    static constexpr bool hostIsBigEndian() { return std::endian::native == std::endian::big; }

    std::span<const uint8_t> bytes_;
    bool bigEndian_ = false;
};

}  // namespace kuv::classdump
