// Pointer slots bound by dyld info opcodes or decoded from chained fixups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classdump/macho/macho_image.hpp"
#include "synthetic_image.hpp"

namespace kuv::classdump::macho {
namespace {

using classdump::testing::kDataStart;
using classdump::testing::SyntheticImage;

Expected<MachOImage> parse(const std::vector<uint8_t>& bytes) {
    return MachOImage::parse(BinaryView(bytes, false), nullptr);
}

std::vector<uint8_t> withText(const std::vector<uint8_t>& bytes, std::string_view text) {
    std::string joined(bytes.begin(), bytes.end());
    joined.append(text);
    return std::vector<uint8_t>(joined.begin(), joined.end() + 1);  // with the NUL
}

// An image whose dyld info has the given bind opcodes, linking libobjc.
std::vector<uint8_t> imageWithBinds(const std::vector<uint8_t>& opcodes) {
    // The library is added first, so it gets ordinal 1, which the 0x11 opcode in the test below
    // refers to.
    SyntheticImage image;
    image.dylib(0xc, "/usr/lib/libobjc.A.dylib");
    const uint64_t stream = image.blob(opcodes);
    // The third and fourth words give the file position and size of the bind stream. The others
    // stay zero, so the image has no rebase, weak bind, lazy bind or export data.
    image.command(0x80000022, {0, 0, static_cast<uint32_t>(stream), static_cast<uint32_t>(opcodes.size()), 0, 0, 0,
                               0, 0, 0});
    return image.build();
}

TEST(DyldInfoBindsTest, BoundSlotReadsAsItsSymbolAndLibrary) {
    // ordinal 1, symbol, segment 1 (__DATA) offset 0x10, bind, done.
    std::vector<uint8_t> opcodes = withText({0x11, 0x40}, "_OBJC_CLASS_$_NSObject");
    // The high half of an opcode byte selects the operation and the low half carries a small
    // operand, so 0x71 selects segment 1 and takes the offset 0x10 from the next byte. The symbol
    // text ends in a NUL, which marks where these opcodes begin.
    opcodes.insert(opcodes.end(), {0x51, 0x71, 0x10, 0x90, 0x00});
    const auto bytes = imageWithBinds(opcodes);
    auto image = parse(bytes);
    ASSERT_TRUE(image) << image.error().reason;
    auto bound = image->readPointer(kDataStart + 0x10, "a slot");
    ASSERT_TRUE(bound);
    ASSERT_NE(bound->bind, nullptr);
    EXPECT_EQ(bound->bind->name, "_OBJC_CLASS_$_NSObject");
    EXPECT_EQ(image->libraryForOrdinal(bound->bind->libraryOrdinal), "/usr/lib/libobjc.A.dylib");
    // The slot 8 bytes further on has no bind, which shows that a single bind opcode covers one
    // slot.
    auto plain = image->readPointer(kDataStart + 0x18, "a slot");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bind, nullptr);
}

TEST(DyldInfoBindsTest, MalformedStreamsFailAndHugeRepeatsStopAtTheSegmentEnd) {
    struct Case {
        const char* name;
        std::vector<uint8_t> opcodes;
        const char* reason;
    };
    // After 0xC0 come a repeat count and a skip. Eight 0xff bytes and 0x0f encode 2^60 - 1 at
    // seven bits a byte, and the skip is 0. Parsing has to fail at the segment's end, as running
    // through the whole count would not finish in practice.
    const std::vector<uint8_t> hugeRepeat = {0x71, 0x00, 0xC0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x0f,
                                             0x00};
    std::vector<uint8_t> rebinding;  // the same slot again and again
    // Each of these 5000 binds goes to offset 0 and lies within the segment, so the check against
    // the segment's end never stops them; a limit on the total number of binds has to.
    for (int i = 0; i < 5000; ++i) rebinding.insert(rebinding.end(), {0x71, 0x00, 0x90});
    // In a number, a set top bit means that another byte follows. 0x80 at the end is therefore cut
    // off, eleven bytes carry more than 64 bits, and 0xff 0xff 0x7f is the offset 0x1FFFFF, beyond
    // the segment.
    const Case cases[] = {
        {"more binds than slots", rebinding, "bind more slots than the image's segments hold"},
        {"bind before a segment", {0x90}, "before naming a segment"},
        {"segment that does not exist", {0x79, 0x00}, "names segment 9"},
        {"number cut off", {0x71, 0x80}, "ends inside a number"},
        {"overlong number", {0x71, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, "overlong"},
        {"bind past the segment", {0x71, 0xff, 0xff, 0x7f, 0x90}, "past the end of segment __DATA"},
        {"repeat without end", hugeRepeat, "past the end of segment __DATA"},
        {"unknown opcode", {0xE0}, "unknown opcode 0xe0"},
        {"unterminated symbol", {0x40, 'x'}, "not terminated"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> opcodes = c.opcodes;
        auto image = parse(imageWithBinds(opcodes));
        ASSERT_FALSE(image) << c.name;
        EXPECT_NE(image.error().reason.find(c.reason), std::string::npos) << c.name << ": " << image.error().reason;
    }
}

// An image whose __DATA segment uses `format`, with two imports.
std::vector<uint8_t> imageWithChainedFormat(uint16_t format, const std::vector<uint64_t>& slots,
                                            uint64_t* slotsAt) {
    SyntheticImage image;
    image.dylib(0xc, "/usr/lib/libobjc.A.dylib");
    image.dylib(0xc, "/System/Library/Frameworks/UIKit.framework/UIKit");
    *slotsAt = image.words(slots);

    std::vector<uint8_t> blob(28 + 12 + 24 + 8);
    const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(blob.data() + at, &v, 2); };
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(blob.data() + at, &v, 4); };
    // With these sizes the segment starts lie at 40, the imports at 64 and the symbol names at 72,
    // which is the blob's length before the names are appended.
    const uint32_t starts = 28, segmentStarts = starts + 12, imports = segmentStarts + 24, symbols = imports + 8;
    put32(4, starts);
    put32(8, imports);
    put32(12, symbols);
    put32(16, 2);  // imports
    put32(20, 1);  // plain imports
    put32(starts, 2);
    // This offset counts from the starts table, not from the blob, so it is 12. The word before it
    // stays zero, which means that segment 0 has no fixups.
    put32(starts + 8, segmentStarts - starts);  // __DATA only
    put32(segmentStarts, 24);
    put16(segmentStarts + 4, 0x4000);
    put16(segmentStarts + 6, format);
    // The length is given because the text contains NULs; without it the string would end at the
    // first one and be empty. 1 + 22 + 1 + 20 + 1 makes 45.
    const std::string names = std::string("\0_OBJC_CLASS_$_NSObject\0_OBJC_CLASS_$_UIView\0", 45);
    // The low eight bits hold the library ordinal and the name offset starts at bit 9. The names
    // begin at offsets 1 and 24, the latter following from the leading NUL, 22 characters and
    // another NUL.
    put32(imports, 1 | (1u << 9));
    put32(imports + 4, 2 | (24u << 9));
    blob.insert(blob.end(), names.begin(), names.end());
    const uint64_t at = image.blob(blob);
    image.command(0x80000034, {static_cast<uint32_t>(at), static_cast<uint32_t>(blob.size())});
    return image.build();
}

TEST(ChainedFixupsTest, EachPointerFormatDecodesRebasesAndBinds) {
    struct Case {
        const char* name;
        uint16_t format;
        uint64_t raw;
        uint64_t address;       // expected rebase target
        const char* boundName;  // or the expected import
    };
    // The raw words also fill fields that must not leak into the result. In "64 rebase with high
    // byte", 0x12 at bit 36 moves to the top byte, while the 5 at bit 51 is the link to the next
    // slot and disappears. Import ordinals count from 0, so ordinal 1 is UIView.
    const Case cases[] = {
        {"64 rebase", 2, 0x0000'0000'0000'2000, 0x2000, nullptr},
        {"64 rebase with high byte", 2, (0x12ull << 36) | (5ull << 51) | 0x2000, (0x12ull << 56) | 0x2000, nullptr},
        {"64 bind", 2, (1ull << 63) | (3ull << 24) | 1, 0, "_OBJC_CLASS_$_UIView"},
        {"64 offset rebase", 6, 0x3000, 0x3000, nullptr},
        {"arm64e rebase", 1, (0x80ull << 43) | 0x2000, (0x80ull << 56) | 0x2000, nullptr},
        {"arm64e authenticated rebase", 1, (1ull << 63) | (0xABCDull << 32) | 0x2000, 0x2000, nullptr},
        {"arm64e bind with addend", 1, (1ull << 62) | (7ull << 32) | 0, 0, "_OBJC_CLASS_$_NSObject"},
        {"arm64e authenticated bind", 1, (3ull << 62) | (0xFFFFull << 32) | 1, 0, "_OBJC_CLASS_$_UIView"},
        {"arm64e userland rebase", 9, 0x2000, 0x2000, nullptr},
        {"arm64e 24-bit ordinal bind", 12, (1ull << 62) | 1, 0, "_OBJC_CLASS_$_UIView"},
    };
    for (const Case& c : cases) {
        uint64_t slots = 0;
        const auto bytes = imageWithChainedFormat(c.format, {c.raw, 0}, &slots);
        auto image = parse(bytes);
        ASSERT_TRUE(image) << c.name << ": " << image.error().reason;
        auto pointer = image->readPointer(slots, "a slot");
        ASSERT_TRUE(pointer) << c.name << ": " << pointer.error().reason;
        if (c.boundName) {
            ASSERT_NE(pointer->bind, nullptr) << c.name;
            EXPECT_EQ(pointer->bind->name, c.boundName) << c.name;
        } else {
            EXPECT_EQ(pointer->bind, nullptr) << c.name;
            EXPECT_EQ(pointer->address, c.address) << c.name;
        }
        // The second word is zero in every case and has to read as null whatever the format,
        // neither as a bind nor as an address.
        auto null = image->readPointer(slots + 8, "a slot");
        ASSERT_TRUE(null);
        EXPECT_TRUE(null->isNull()) << c.name;
    }
}

TEST(ChainedFixupsTest, BadFormatsAndOrdinalsFail) {
    uint64_t slots = 0;
    auto wrongWidth = parse(imageWithChainedFormat(3, {0}, &slots));
    ASSERT_FALSE(wrongWidth);
    EXPECT_NE(wrongWidth.error().reason.find("does not fit a 64-bit image"), std::string::npos);

    auto unknown = parse(imageWithChainedFormat(99, {0}, &slots));
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().reason.find("unsupported chained pointer format 99"), std::string::npos);

    // The image still parses, because the ordinal sits in the slot itself and is only looked up
    // when that slot is read. The two bad formats above fail in parse() already.
    const auto bytes = imageWithChainedFormat(2, {(1ull << 63) | 7}, &slots);
    auto image = parse(bytes);
    ASSERT_TRUE(image);
    auto pointer = image->readPointer(slots, "a slot");
    ASSERT_FALSE(pointer);
    EXPECT_NE(pointer.error().reason.find("binds import 7, but there are 2 imports"), std::string::npos)
        << pointer.error().reason;
}

}  // namespace
}  // namespace kuv::classdump::macho
