// The block-cached file reader and the memory reader against the bytes they read.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "adapters/zip_byte_source.hpp"
#include "zip_test_support.hpp"

namespace kuv::testing {
namespace {

using zip::ByteSource;

std::string patternedBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The fixed seed gives the same bytes on every run, so a failing offset can be reproduced.
    std::mt19937 random(1234);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Reads at block edges, across several blocks, at and past the end, and at
// random spots in an order that keeps evicting blocks.
void expectReadsMatch(ByteSource& source, const std::string& bytes) {
    constexpr std::size_t kBlock = zip::FileByteSource::kBlockSize;
    ASSERT_EQ(source.size(), bytes.size());
    // The last row starts three bytes below 2^64. Adding its length of 8 wraps round to 5, so a
    // bounds check that adds offset and length would wrongly let it through.
    std::vector<std::pair<std::uint64_t, std::size_t>> reads = {
        {0, 0},           {0, 1},           {kBlock - 1, 2},        {kBlock - 3, 3 * kBlock},
        {2 * kBlock, 30}, {bytes.size() - 1, 10}, {bytes.size(), 4}, {bytes.size() + 100, 4},
        {~0ull - 2, 8},
    };
    std::mt19937 random(99);
    // Offsets reach up to 9 bytes past the end, and lengths run from 0 to 599.
    for (int i = 0; i < 2000; ++i)
        reads.emplace_back(random() % (bytes.size() + 10), random() % 600);
    std::vector<std::byte> out;
    for (const auto& [offset, length] : reads) {
        // Refilled before each read, so bytes left from the previous one cannot pass as a correct
        // result.
        out.assign(length, std::byte{0xEE});
        const std::size_t copied = source.copy(offset, out);
        // The offset is compared first because the unsigned subtraction would wrap for a start
        // past the end. For size - 1 and length 10 the result is 1.
        const std::size_t available = offset >= bytes.size() ? 0 : std::min<std::size_t>(length, bytes.size() - offset);
        ASSERT_EQ(copied, available) << "offset " << offset << " length " << length;
        // With nothing copied the offset may be far outside bytes, and no pointer may be formed
        // from it.
        if (copied == 0) continue;
        ASSERT_EQ(std::memcmp(out.data(), bytes.data() + offset, copied), 0)
            << "offset " << offset << " length " << length;
    }
}

TEST(ByteSourceTest, FileReadsThroughTheBlockCacheGiveTheFileBytes) {
    // Two blocks more than kBlockCount, plus a partial block of 123 bytes so that the file does
    // not end on a block edge.
    const std::string bytes = patternedBytes(zip::FileByteSource::kBlockSize * (zip::FileByteSource::kBlockCount + 2) + 123);
    const auto path = writeFixture("patterned.bin", bytes);
    auto source = zip::FileByteSource::open(path.c_str());
    ASSERT_NE(source, nullptr);
    expectReadsMatch(*source, bytes);
}

TEST(ByteSourceTest, MemoryReadsGiveTheBytes) {
    const std::string bytes = patternedBytes(300'000);
    zip::MemoryByteSource source(std::as_bytes(std::span(bytes.data(), bytes.size())));
    expectReadsMatch(source, bytes);
}

TEST(ByteSourceTest, FileThatShrankReadsShortInsteadOfPastItsEnd) {
    const std::string bytes = patternedBytes(200'000);
    const auto path = writeFixture("shrinking.bin", bytes);
    auto source = zip::FileByteSource::open(path.c_str());
    ASSERT_NE(source, nullptr);
    // Shrunk after opening. From 69,500 only 500 of the 1,000 bytes wanted remain, and 150,000
    // lies within the old length but past the new end.
    std::filesystem::resize_file(path, 70'000);
    std::vector<std::byte> out(1000);
    EXPECT_EQ(source->copy(69'500, out), 500u);
    EXPECT_EQ(source->copy(150'000, out), 0u);
    EXPECT_EQ(zip::FileByteSource::open(nullptr), nullptr);
    EXPECT_EQ(zip::FileByteSource::open((fixtureDirectory() / "absent").c_str()), nullptr);
}

}  // namespace
}  // namespace kuv::testing
