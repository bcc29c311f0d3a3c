// The architecture read from a file for a given local processor.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "classdump/macho/slice_choice.hpp"
#include "synthetic_image.hpp"

namespace kuv::classdump {
namespace {

using testing::TemporaryFile;

// Writes bare headers to temporary files, opens them with InputFile::open and checks which
// architecture chooseSliceForLocalProcessor picks for a given device. The files hold no slice
// contents, so the choice has to rest on the header alone. Opening gives null for a file of no
// supported kind, and choosing gives nullopt when there is no answer. The last test covers the
// names that messages use for such pairs.
constexpr Architecture kArm64{kCpuTypeArm64, 0};
// The top bit is a capability flag on top of subtype 2. The value doesn't fit a positive int32_t,
// hence the cast.
constexpr Architecture kArm64e{kCpuTypeArm64, static_cast<int32_t>(0x80000002)};
constexpr Architecture kArmv7{kCpuTypeArm, 9};
constexpr Architecture kArmv7s{kCpuTypeArm, 11};
constexpr Architecture kX86_64{kCpuTypeX86_64, 3};
constexpr Architecture kI386{kCpuTypeX86, 3};
constexpr Architecture kPpc{18, 0};

// Builds an 8-byte header and 20 bytes per slice, all big-endian. The slices share one offset and
// size that lie outside the file, which does no harm while the contents go unread.
std::vector<uint8_t> fatHeader(const std::vector<Architecture>& slices) {
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    put(0xCAFEBABE);
    put(static_cast<uint32_t>(slices.size()));
    for (const Architecture& a : slices) {
        put(static_cast<uint32_t>(a.cpuType));
        put(static_cast<uint32_t>(a.cpuSubtype));
        put(0x1000);
        put(0x10);
        put(12);
    }
    return bytes;
}

// The order is 64-bit of the device's family, 32-bit of that family, 64-bit of another, then the
// first slice. Within a step the header order decides, not an exact match: in the first case an
// arm64 device gets arm64e because that slice stands before arm64.
TEST(SliceChoiceTest, FatFilesFollowTheRuleOrderThenTheHeaderOrder) {
    struct Case {
        const char* name;
        Architecture local;
        std::vector<Architecture> slices;
        std::optional<Architecture> chosen;
    };
    const Case cases[] = {
        {"64-bit of the family first", kArm64, {kArmv7, kX86_64, kArm64e, kArm64}, kArm64e},
        {"32-bit of the family before 64-bit of another", kArm64, {kX86_64, kArmv7s, kArmv7}, kArmv7s},
        {"only 32-bit slices", kArm64, {kI386, kArmv7s, kArmv7}, kArmv7s},
        {"other families: first 64-bit", kArm64, {kI386, kPpc, kX86_64}, kX86_64},
        {"other families, all 32-bit: first slice", kArm64, {kPpc, kI386}, kPpc},
        {"an Intel device", kX86_64, {kArm64, kI386, kX86_64}, kX86_64},
        {"a 32-bit device prefers 64-bit of its family", kArmv7, {kArmv7, kArm64}, kArm64},
        {"no slices", kArm64, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        TemporaryFile file(fatHeader(c.slices));
        auto opened = InputFile::open(file.path());
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(opened->kind(), InputFile::Kind::fat);
        EXPECT_EQ(chooseSliceForLocalProcessor(*opened, c.local), c.chosen) << c.name;
    }
}

TEST(SliceChoiceTest, ThinFilesKeepTheirOwnProcessorUnlessTheLocalOneIsUnknown) {
    for (bool bigEndian : {false, true}) {
        // Magic, processor type 18 and subtype 1, first in little-endian and then in big-endian
        // order; both must read as the same pair.
        std::vector<uint8_t> header = {0xCF, 0xFA, 0xED, 0xFE, 18, 0, 0, 0, 1, 0, 0, 0};
        if (bigEndian) header = {0xFE, 0xED, 0xFA, 0xCF, 0, 0, 0, 18, 0, 0, 0, 1};
        TemporaryFile file(header);
        auto opened = InputFile::open(file.path());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->kind(), InputFile::Kind::thin);
        // Type 18 is not in the local arm64 family, yet a thin file offers no other choice and
        // keeps its own pair.
        EXPECT_EQ(chooseSliceForLocalProcessor(*opened, kArm64), (Architecture{18, 1}));
        EXPECT_EQ(chooseSliceForLocalProcessor(*opened, std::nullopt), std::nullopt);
    }
}

// The four magics are the 32-bit and 64-bit ones in both byte orders. Four bytes are enough to
// open a file, so a cut-off header is not refused at this stage.
TEST(SliceChoiceTest, OnlyFatAndTheFourMachOMagicsOpen) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool opens;
    };
    const Case cases[] = {
        {{}, false},
        {{0xCA, 0xFE, 0xBA}, false},
        {{'h', 'e', 'l', 'l', 'o', '\n'}, false},
        {{0xCA, 0xFE, 0xBA, 0xBF, 0, 0, 0, 0}, false},  // 64-bit fat
        {{0xCA, 0xFE, 0xBA, 0xBE}, true},
        {{0xFE, 0xED, 0xFA, 0xCE}, true},
        {{0xFE, 0xED, 0xFA, 0xCF}, true},
        {{0xCE, 0xFA, 0xED, 0xFE}, true},
        {{0xCF, 0xFA, 0xED, 0xFE}, true},
    };
    for (const Case& c : cases) {
        TemporaryFile file(c.bytes);
        EXPECT_EQ(InputFile::open(file.path()) != nullptr, c.opens) << c.bytes.size();
    }
    EXPECT_EQ(InputFile::open("/nonexistent/kuv/file"), nullptr);
    // A directory exists but is not a readable file, so it gives null like the missing path.
    EXPECT_EQ(InputFile::open("/tmp"), nullptr);
}

TEST(ArchitectureNameTest, KnownPairsByNameOthersAsHex) {
    EXPECT_EQ(architectureName(kArm64), "arm64");
    EXPECT_EQ(architectureName(kArmv7s), "armv7s");
    EXPECT_EQ(architectureName(kArm64e), "arm64e");
    EXPECT_EQ(architectureName(kPpc), "0x12:0x0");
    // A negative type is printed as its unsigned 32-bit pattern, so -1 becomes 0xffffffff.
    EXPECT_EQ(architectureName({-1, 0}), "0xffffffff:0x0");
}

}  // namespace
}  // namespace kuv::classdump
