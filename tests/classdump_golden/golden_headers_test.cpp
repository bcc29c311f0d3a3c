// The header dump over each fixture image, posing as an arm64 device, compared
// byte for byte with the directory of headers committed under golden/.
// KUV_UPDATE_GOLDENS=1 rewrites the goldens (review every change by hand).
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

// The device affects only the fat fixture. The thin x86_64, ppc and i386 images are dumped under
// it as they are.
constexpr classdump::Architecture kArm64Device{classdump::kCpuTypeArm64, 0};

const fs::path kFixtures = fs::path(KUV_SOURCE_DIR) / "tests/fixtures/macho/bin";
const fs::path kGoldens = fs::path(KUV_SOURCE_DIR) / "tests/classdump_golden/golden";

struct GoldenCase {
    const char* fixture;
    // False means that the output directory must not even appear. The default lets the other cases
    // name only their fixture.
    bool writesFiles = true;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.fixture; }

class GoldenHeaders : public testing::TestWithParam<GoldenCase> {
protected:
    // GoogleTest builds a new fixture object for each case, so no case sees headers left by
    // another.
    test_support::ScratchDirectory scratch_{"kuv-golden-"};
};

TEST_P(GoldenHeaders, MatchByteForByte) {
    const GoldenCase& c = GetParam();
    const fs::path executable = kFixtures / c.fixture;
    // Has to stop the test here: with KUV_UPDATE_GOLDENS set, a missing image would give no
    // headers and its goldens would be deleted below.
    ASSERT_TRUE(fs::exists(executable)) << executable;
    const fs::path out = scratch_.path() / "headers";

    const test_support::DumpResult dumped = test_support::dumpHeaders(executable.c_str(), out.c_str(), kArm64Device);
    EXPECT_TRUE(dumped.result) << dumped.standardError;
    // Looks only for "Error", because NoObjC-arm64.dylib succeeds with a warning on standard
    // error.
    EXPECT_EQ(dumped.standardError.find("Error"), std::string::npos) << dumped.standardError;
    EXPECT_EQ(fs::exists(out), c.writesFiles);

    const fs::path golden = kGoldens / c.fixture;
    // Also runs when the dump created no directory, so this helper has to accept a path that does
    // not exist.
    const auto actual = test_support::readDirectory(out);
    // Only the variable's presence counts; setting it to "0" rewrites the goldens as well.
    if (std::getenv("KUV_UPDATE_GOLDENS")) {
        // Clearing the directory first drops goldens of headers that are no longer produced, which
        // would otherwise show up as missing files in the next comparison.
        fs::remove_all(golden);
        // A case without headers gets no golden directory at all.
        if (!actual.empty()) fs::create_directories(golden);
        for (const auto& [name, text] : actual) std::ofstream(golden / name, std::ios::binary) << text;
        // Ends the test as skipped, so a rewriting run never looks like a comparison that passed.
        GTEST_SKIP() << "golden rewritten: " << golden;
    }
    test_support::expectSameFiles(actual, test_support::readDirectory(golden));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoldenHeaders,
    testing::Values(GoldenCase{"Showcase-arm64-classic.dylib"}, GoldenCase{"Showcase-arm64-chained.dylib"},
                    GoldenCase{"Showcase-arm64e-chained.dylib"}, GoldenCase{"Showcase-x86_64-classic.dylib"},
                    GoldenCase{"Showcase-armv7-classic.dylib"}, GoldenCase{"Showcase-arm64_32-classic.dylib"},
                    GoldenCase{"Showcase-arm64-relative.dylib"}, GoldenCase{"Showcase-arm64-encrypted.dylib"},
                    GoldenCase{"App-arm64-classic"}, GoldenCase{"App-arm64-chained"},
                    GoldenCase{"App-arm64-stripped"}, GoldenCase{"Hostile-arm64-classic.dylib"},
                    GoldenCase{"Showcase-ppc-classic.dylib"},
                    GoldenCase{"Showcase-i386-classic.dylib"},
                    GoldenCase{"Structures-arm64-classic.dylib"}, GoldenCase{"Fat-all.dylib"},
                    GoldenCase{"NoObjC-arm64.dylib", false}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
        // The file name becomes the test name, with each character GoogleTest would refuse
        // replaced: "App-arm64-classic" turns into "App_arm64_classic".
        std::string name = info.param.fixture;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace kuv
