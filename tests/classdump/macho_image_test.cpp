// Load-command parsing: malformed images fail with a reason naming the
// problem, and the two warnings come out as the header dump prints them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classdump/macho/macho_image.hpp"
#include "synthetic_image.hpp"

namespace kuv::classdump::macho {
namespace {

using classdump::testing::SyntheticImage;

// Keeps the bytes alive as long as the image that points into them.
struct Parsed {
    // Shared ownership keeps the buffer at one address while a Parsed is returned or moved, so the
    // image's view into it stays valid. Being the first member, it is also destroyed after the
    // image.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Holds either the image or an error with a reason; tests check which before they dereference
    // it.
    Expected<MachOImage> image;
    std::vector<std::string> warnings;
};

// The warning callback captures a local vector by reference, so it may run only until this
// function returns; the collected lines are then moved into the result.
Parsed parse(std::vector<uint8_t> contents) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(contents));
    std::vector<std::string> warnings;
    auto image = MachOImage::parse(BinaryView(*bytes, false),
                                   [&](std::string_view line) { warnings.emplace_back(line); });
    return {bytes, std::move(image), std::move(warnings)};
}

// Overwrites four bytes in the host's byte order without a bounds check, so the caller must pass
// an offset at least four bytes before the end.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Each case changes one field of a valid image, so the reason can be tied to that field. Offset 16
// is the command count, 20 the total size of the commands and 36 the size of the first command.
// Within __DATA at 104, +40 is the file offset and +64 the section count. Its first section header
// starts at +72, with the address 32 bytes further in.
TEST(MachOImageTest, MalformedImagesFailWithAReasonNamingTheProblem) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Offsets below: header 0..31, __TEXT command at 32 (72 bytes), __DATA at 104.
    const Case cases[] = {
        {"truncated header", [](auto& b) { b.resize(20); }, "the Mach-O header"},
        {"load commands past the end", [](auto& b) { put32(b, 20, 0x7fffffff); }, "the load commands"},
        {"more commands than bytes", [](auto& b) { put32(b, 16, 9); }, "runs past the load commands"},
        {"command size zero", [](auto& b) { put32(b, 36, 0); }, "has the bad size 0x0"},
        {"command shorter than its layout", [](auto& b) { put32(b, 36, 16); }, "shorter than its 0x48-byte layout"},
        {"segment outside the file", [](auto& b) { put32(b, 104 + 40, 0x00ffffff); }, "segment __DATA"},
        {"sections that do not fit", [](auto& b) { put32(b, 104 + 64, 1000); }, "lists 1000 sections"},
        {"section before its segment", [](auto& b) { put32(b, 104 + 72 + 32, 0x10); }, "starts before its segment"},
    };
    SyntheticImage image;
    // Gives __DATA a section, which the last case needs: it moves that section's address below the
    // segment's start.
    image.imageInfo();
    const std::vector<uint8_t> good = image.build();
    // The undamaged image has to parse, or the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(parse(good).image);
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        Parsed parsed = parse(bytes);
        ASSERT_FALSE(parsed.image) << c.name;
        EXPECT_NE(parsed.image.error().reason.find(c.reason), std::string::npos)
            << c.name << ": " << parsed.image.error().reason;
    }
}

TEST(MachOImageTest, LinkedTablesOutsideTheFileFail) {
    struct Case {
        const char* name;
        uint32_t command;
        // The words that follow the command number and size. For the symbol table they are symbol
        // offset, symbol count, string offset and string size, so the string table case asks for
        // zero symbols to get past the first check.
        std::vector<uint32_t> body;
        const char* reason;
    };
    const Case cases[] = {
        {"symbol table", 0x2, {0x100000, 10, 0, 0}, "the symbol table"},
        {"string table", 0x2, {0, 0, 0x100000, 16}, "the string table"},
        {"bind opcodes", 0x80000022, {0, 0, 0x100000, 16, 0, 0, 0, 0, 0, 0}, "the bind opcodes"},
        {"chained fixups", 0x80000034, {0x100000, 64}, "the chained fixups"},
        {"library name", 0xc, {0x400, 0, 0, 0}, "library name"},
    };
    // The offset 0x100000 lies beyond the end of these small images. The library name fails
    // differently: its offset 0x400 counts from the start of a command that is only 8 + 16 = 24
    // bytes long.
    for (const Case& c : cases) {
        SyntheticImage image;
        image.command(c.command, c.body);
        Parsed parsed = parse(image.build());
        ASSERT_FALSE(parsed.image) << c.name;
        EXPECT_NE(parsed.image.error().reason.find(c.reason), std::string::npos)
            << c.name << ": " << parsed.image.error().reason;
    }
}

TEST(MachOImageTest, SectionWithAWrongRecordedOffsetWarnsAndUsesTheComputedOne) {
    SyntheticImage image;
    // In these images a section's address equals its file offset, so this one value serves as both
    // the address given and the offset expected.
    const uint64_t at = image.words({0});
    image.addSection({"__DATA", "__objc_imageinfo", at, 8, 0x1234});
    image.addSection({"__DATA", "__bss", at + 8, 8, 0});  // zero means none: no warning
    Parsed parsed = parse(image.build());
    ASSERT_TRUE(parsed.image);
    EXPECT_EQ(parsed.warnings, std::vector<std::string>{fmt::format(
                                   "Warning: Invalid section offset 0x00001234 replaced with 0x{:08x} in "
                                   "__DATA,__objc_imageinfo\n",
                                   at)});
    // The image must carry the corrected offset; a warning alone would leave later reads at
    // 0x1234.
    EXPECT_EQ(parsed.image->section("__DATA", "__objc_imageinfo")->fileOffset, at);
}

TEST(MachOImageTest, MissingReadWriteSegmentWarnsOncePerSymbolTable) {
    SyntheticImage image;
    // Leaves the image without a segment that is both readable and writable, from which relocation
    // addresses would be counted.
    image.writableData = false;
    image.command(0x2, {0, 0, 0, 0});                  // symbol table
    image.command(0xb, std::vector<uint32_t>(18, 0));  // dynamic symbol table
    Parsed parsed = parse(image.build());
    ASSERT_TRUE(parsed.image);
    EXPECT_EQ(parsed.warnings,
              std::vector<std::string>{
                  "Warning: Couldn't find first read/write segment for base address of relocation entries.\n"});

    // The same two commands with a writable segment give no warning, which shows that the missing
    // segment was the cause.
    SyntheticImage writable;
    writable.command(0x2, {0, 0, 0, 0});
    writable.command(0xb, std::vector<uint32_t>(18, 0));
    EXPECT_TRUE(parse(writable.build()).warnings.empty());
}

// The image's own name, command 0xd, is kept apart and takes no ordinal. Ordinals start at 1 and
// follow command order across the five kinds of link, so 5 is /upward, while 6 and the negative -1
// name no library.
TEST(MachOImageTest, LinkedLibrariesOfEveryKindCountForOrdinals) {
    SyntheticImage image;
    image.dylib(0xd, "/usr/lib/libSelf.dylib");
    image.dylib(0xc, "/usr/lib/libobjc.A.dylib");
    image.dylib(0x80000018, "/weak");
    image.dylib(0x8000001f, "/reexport");
    image.dylib(0x20, "/lazy");
    image.dylib(0x80000023, "/upward");
    Parsed parsed = parse(image.build());
    ASSERT_TRUE(parsed.image);
    EXPECT_EQ(parsed.image->installName(), "/usr/lib/libSelf.dylib");
    EXPECT_EQ(parsed.image->linkedLibraries(),
              (std::vector<std::string_view>{"/usr/lib/libobjc.A.dylib", "/weak", "/reexport", "/lazy", "/upward"}));
    EXPECT_EQ(parsed.image->libraryForOrdinal(5), "/upward");
    EXPECT_EQ(parsed.image->libraryForOrdinal(6), std::nullopt);
    EXPECT_EQ(parsed.image->libraryForOrdinal(-1), std::nullopt);
}

// Covers the 32-bit command 0x21 and the 64-bit 0x2C. The third word is the id; when it is zero
// the image counts as plain even though a range is recorded.
TEST(MachOImageTest, EncryptionCountsOnlyWithANonZeroId) {
    for (uint32_t command : {0x21u, 0x2Cu}) {
        for (uint32_t id : {0u, 1u}) {
            SyntheticImage image;
            image.command(command, {0x1000, 0x1000, id, 0});
            Parsed parsed = parse(image.build());
            ASSERT_TRUE(parsed.image);
            EXPECT_EQ(parsed.image->isEncrypted(), id != 0) << command;
        }
    }
}

TEST(MachOImageTest, ReadsStayInsideTheirSegment) {
    SyntheticImage image;
    const std::vector<uint8_t> bytes = image.build();
    Parsed parsed = parse(bytes);
    ASSERT_TRUE(parsed.image);
    // The last segment ends with the file, so this is also the first address past it.
    const uint64_t end = bytes.size();
    // A pointer at end - 8 uses exactly the last eight bytes; one at end - 4 would need four bytes
    // too many.
    EXPECT_TRUE(parsed.image->readPointer(end - 8, "a pointer"));
    EXPECT_FALSE(parsed.image->readPointer(end - 4, "a pointer"));
    // This address is 2^64 - 4, so adding the pointer's 8 bytes wraps to 4. A check that merely
    // compared the sum with the segment's end would let it through.
    EXPECT_FALSE(parsed.image->readPointer(~uint64_t{0} - 3, "a pointer"));
    // Here the length wraps: 0x1000 plus 2^64 - 1 gives 0xfff, which looks like a small end
    // address.
    EXPECT_FALSE(parsed.image->fileOffsetOf(0x1000, ~uint64_t{0}, "a range"));
    // A string running into the end of the file is not one.
    std::vector<uint8_t> unterminated = bytes;
    // Fills the final 16 bytes with non-zero characters, so a string starting there meets the end
    // of the file before a terminator.
    std::memset(unterminated.data() + end - 16, 'x', 16);
    Parsed text = parse(unterminated);
    ASSERT_TRUE(text.image);
    auto string = text.image->cStringAt(end - 16, "a name");
    ASSERT_FALSE(string);
    EXPECT_NE(string.error().reason.find("not terminated"), std::string::npos) << string.error().reason;
}

}  // namespace
}  // namespace kuv::classdump::macho
