// The header dump over the structure-case fixtures, compared byte for byte
// with the headers under golden/. KUV_UPDATE_GOLDENS=1 rewrites them; review
// every change by hand against the analysis rules before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/directory_files.hpp"
#include "tests/support/dump_headers.hpp"
#include "tests/support/scratch_directory.hpp"

namespace kuv {
namespace {

namespace fs = std::filesystem;

// The three fixtures are arm64 images by name, and the dump is run as on a device of the same
// processor.
constexpr classdump::Architecture kArm64Device{classdump::kCpuTypeArm64, 0};

// The base for the paths in the case list, which lead into two different trees: this suite's own
// fixtures and the shared Mach-O ones.
const fs::path kTests = fs::path(KUV_SOURCE_DIR) / "tests";
const fs::path kGoldens = kTests / "classdump_structures/golden";

class StructureGoldens : public testing::TestWithParam<const char*> {
protected:
    test_support::ScratchDirectory scratch_{"kuv-structures-"};
};

TEST_P(StructureGoldens, MatchByteForByte) {
    const fs::path executable = kTests / GetParam();
    // Guards the goldens: without the image an update run would go on to delete them and write
    // nothing back.
    ASSERT_TRUE(fs::exists(executable)) << executable;
    const fs::path out = scratch_.path() / "headers";

    const test_support::DumpResult dumped = test_support::dumpHeaders(executable.c_str(), out.c_str(), kArm64Device);
    EXPECT_TRUE(dumped.result) << dumped.standardError;
    // Stricter than GoldenHeaders, which lets warnings pass: here standard error must be empty.
    EXPECT_EQ(dumped.standardError, "");

    // Only the last part of the path names the golden directory, so two fixtures with the same
    // file name in different folders would share one set of headers.
    const fs::path golden = kGoldens / fs::path(GetParam()).filename();
    const auto actual = test_support::readDirectory(out);
    if (std::getenv("KUV_UPDATE_GOLDENS")) {
        // Removes the old set as a whole, so a header that is no longer written does not stay
        // behind as an expected file.
        fs::remove_all(golden);
        fs::create_directories(golden);
        for (const auto& [name, text] : actual) std::ofstream(golden / name, std::ios::binary) << text;
        GTEST_SKIP() << "golden rewritten: " << golden;
    }
    const auto expected = test_support::readDirectory(golden);
    // Two empty sets would compare as equal. This check makes a fixture without committed goldens
    // fail, even if the dump produced nothing either.
    ASSERT_FALSE(expected.empty()) << golden;
    test_support::expectSameFiles(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StructureGoldens,
                         testing::Values("classdump_structures/fixtures/StructureCases-arm64.dylib",
                                         "classdump_structures/fixtures/StructureCases-arm64-encrypted.dylib",
                                         // "$_Reserve" in place of "_Reserved": anonymous, used once.
                                         "fixtures/macho/bin/Structures-arm64-dollar.dylib"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Drops the folders before replacing characters, which gives short
                             // names such as StructureCases_arm64_dylib. File names must therefore
                             // stay distinct across both trees.
                             std::string name = fs::path(info.param).filename().string();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace kuv
