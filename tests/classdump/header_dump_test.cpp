// The header dump driver: its failure lines on standard error, its result,
// and the headers command's exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "adapters/header_dump_platform.hpp"
#include "kuv/header_dump.hpp"
#include "synthetic_image.hpp"

namespace kuv {
namespace {

using classdump::Architecture;
using classdump::testing::SyntheticImage;
using classdump::testing::TemporaryFile;

// Runs the header dump driver on small files built in memory and checks its boolean result, the
// exact blocks it sends to standard error and whether an output directory appears. A FakeDevice
// stands in for the platform while it lives, so the test picks the local processor and error text
// lands in a vector. Inputs pass through TemporaryFile because the driver takes paths. The final
// test goes through the shell to the built command instead, where just the exit status is seen.
constexpr Architecture kArm64{classdump::kCpuTypeArm64, 0};
constexpr std::string_view kArchitectureLine = "Error: Couldn't get local architecture\n";

// Poses as a device with `local` and records every block written to stderr.
struct FakeDevice {
    // Declared before the platform, so it is destroyed after it: the platform's callback appends
    // here through the captured this pointer. For the same reason a FakeDevice must stay where it
    // was constructed.
    std::vector<std::string> writes;
    ScopedHeaderDumpPlatform platform;
    // Passing nullopt poses as a device whose processor can't be determined.
    explicit FakeDevice(std::optional<Architecture> local = kArm64)
        : platform(HeaderDumpPlatform{[local] { return local; },
                                      [this](std::string_view bytes) { writes.emplace_back(bytes); }}) {}
};

// Writes the most significant byte first whatever the host's order, as fat headers need:
// 0xCAFEBABE becomes CA FE BA BE.
std::vector<uint8_t> bigEndianWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    return bytes;
}

// A fat file with one slice of `cpu` holding a static library.
std::vector<uint8_t> fatStaticLibrary(uint32_t cpuType, uint32_t cpuSubtype) {
    // After the magic and a slice count of 1 come the slice's processor pair, its offset 0x1000,
    // its size 0x40 and its alignment as a power of two, 2^12 = 0x1000.
    std::vector<uint8_t> bytes = bigEndianWords({0xCAFEBABE, 1, cpuType, cpuSubtype, 0x1000, 0x40, 12});
    // Zero padding brings the end of the buffer to the slice's recorded offset, so the archive
    // magic lands exactly there.
    bytes.resize(0x1000);
    const std::string archive = "!<arch>\n";
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    // 0x1000 + 0x40: the slice lies wholly inside the file, so the refusal comes from its content
    // and not from its bounds.
    bytes.resize(0x1040);
    return bytes;
}

// Comparing with a one-element vector checks the number of writes as well as the text; the same
// line sent in two pieces would fail.
TEST(HeaderDumpTest, UnreadableInputsGiveTheArchitectureLineAsOneWrite) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> contents;  // none: a missing path
    };
    const Case cases[] = {
        {"missing file", std::nullopt},
        {"empty file", std::vector<uint8_t>{}},
        {"three bytes", std::vector<uint8_t>{0xCF, 0xFA, 0xED}},
        {"text file", std::vector<uint8_t>{'#', '!', '/', 'b', 'i', 'n', '\n'}},
        {"64-bit fat magic", bigEndianWords({0xCAFEBABF, 1, 0x0100000C, 0, 0x1000, 0x10, 12})},
        {"fat file without slices", bigEndianWords({0xCAFEBABE, 0})},
    };
    for (const Case& c : cases) {
        // Created for the missing path too, because its directory supplies the place for both the
        // absent input and the output.
        TemporaryFile file(c.contents.value_or(std::vector<uint8_t>{}));
        const std::string path = c.contents ? file.path().string() : (file.directory() / "missing").string();
        const std::string output = (file.directory() / "out").string();
        FakeDevice device;
        EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(path.c_str(), output.c_str())) << c.name;
        EXPECT_EQ(device.writes, std::vector<std::string>{std::string(kArchitectureLine)}) << c.name;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
    }
    // A null path must end in the same line as a missing file.
    FakeDevice device;
    EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(nullptr, "/tmp"));
    EXPECT_EQ(device.writes, std::vector<std::string>{std::string(kArchitectureLine)});
}

// The thin file names its own processor, yet the dump is refused when the local one is unknown.
TEST(HeaderDumpTest, UnknownLocalProcessorRefusesEvenAThinFile) {
    SyntheticImage image;
    TemporaryFile file(image.build());
    FakeDevice device(std::nullopt);
    EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(file.path().c_str(), nullptr));
    EXPECT_EQ(device.writes, std::vector<std::string>{std::string(kArchitectureLine)});
}

TEST(HeaderDumpTest, FatStaticLibraryNamesTheArchitecture) {
    struct Case {
        uint32_t cpuType, cpuSubtype;
        const char* name;
    };
    // The pair 18, 0 has no name, so the message falls back to hexadecimal: 18 is 0x12.
    const Case cases[] = {{0x0100000C, 0, "arm64"}, {12, 11, "armv7s"}, {18, 0, "0x12:0x0"}};
    for (const Case& c : cases) {
        TemporaryFile file(fatStaticLibrary(c.cpuType, c.cpuSubtype));
        FakeDevice device;
        EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(file.path().c_str(), nullptr));
        EXPECT_EQ(device.writes,
                  std::vector<std::string>{fmt::format("Error: The fat file holds no valid Mach-O file for "
                                                       "architecture {}; static libraries are not supported.\n",
                                                       c.name)});
    }
}

TEST(HeaderDumpTest, MalformedContentFailsWithOneErrorLine) {
    SyntheticImage image;
    // Without image info the class list would not be decoded, and the bad pointer below would go
    // unnoticed.
    image.imageInfo();
    image.pointerSection("__objc_classlist", {0x900000});
    TemporaryFile file(image.build());
    FakeDevice device;
    EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(file.path().c_str(), (file.directory() / "out").c_str()));
    ASSERT_EQ(device.writes.size(), 1u);
    // The prefix pins the failing address and the next check pins the line end; the wording
    // between them is left free.
    EXPECT_TRUE(device.writes[0].starts_with("Error: the class at 0x900000: ")) << device.writes[0];
    EXPECT_TRUE(device.writes[0].ends_with("\n"));
    EXPECT_FALSE(std::filesystem::exists(file.directory() / "out"));
}

TEST(HeaderDumpTest, ThinImageOfAnotherProcessorWithoutMetadataSucceedsAndWritesNothing) {
    SyntheticImage image;  // arm64, dumped on an Intel device
    TemporaryFile file(image.build());
    FakeDevice device(Architecture{classdump::kCpuTypeX86_64, 3});
    const auto output = file.directory() / "out";
    EXPECT_TRUE(KUVClassDump::classDumpWithExecutablePath(file.path().c_str(), output.c_str()));
    // With no Objective-C metadata there is nothing to dump, which counts as success: no message
    // and no output directory.
    EXPECT_TRUE(device.writes.empty());
    EXPECT_FALSE(std::filesystem::exists(output));
}

// std::system returns a wait status, so the exit code has to be unpacked. A command ended by a
// signal gives -1, which matches none of the expected codes.
int runCli(const std::string& arguments) {
    const int status = std::system((std::string(KUV_CLI_PATH) + " headers " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadersCommandTest, ExitStatusFollowsTheResult) {
    SyntheticImage image;
    TemporaryFile good(image.build());
    TemporaryFile text(std::vector<uint8_t>{'t', 'e', 'x', 't'});
    const std::string output = (good.directory() / "out").string();
    EXPECT_EQ(runCli(good.path().string() + " " + output), 0);
    EXPECT_EQ(runCli(text.path().string()), 1);
    // Status 2 is for a wrong number of arguments, here none and three; status 1 above is for a
    // dump that ran and failed.
    EXPECT_EQ(runCli(""), 2);
    EXPECT_EQ(runCli("a b c"), 2);
}

}  // namespace
}  // namespace kuv
