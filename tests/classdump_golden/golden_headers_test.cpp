// The header dump over each fixture image, posing as an arm64 device, compared
// byte for byte with the directory of headers committed under golden/.
// KUV_UPDATE_GOLDENS=1 rewrites the goldens (review every change by hand).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "adapters/header_dump_platform.hpp"
#include "kuv/header_dump.hpp"

namespace kuv {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(KUV_SOURCE_DIR) / "tests/fixtures/macho/bin";
const fs::path kGoldens = fs::path(KUV_SOURCE_DIR) / "tests/classdump_golden/golden";

struct GoldenCase {
    const char* fixture;
    bool writesFiles = true;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.fixture; }

std::map<std::string, std::string> readDirectory(const fs::path& directory) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(directory)) return files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

class GoldenHeaders : public testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override {
        static int counter = 0;
        scratch_ = fs::temp_directory_path() /
                   ("kuv-golden-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    fs::path scratch_;
};

TEST_P(GoldenHeaders, MatchByteForByte) {
    const GoldenCase& c = GetParam();
    const fs::path executable = kFixtures / c.fixture;
    ASSERT_TRUE(fs::exists(executable)) << executable;
    const fs::path out = scratch_ / "headers";

    std::string standardError;
    {
        ScopedHeaderDumpPlatform platform(HeaderDumpPlatform{
            [] { return std::optional<classdump::Architecture>({classdump::kCpuTypeArm64, 0}); },
            [&standardError](std::string_view bytes) { standardError += bytes; }});
        EXPECT_TRUE(KUVClassDump::classDumpWithExecutablePath(executable.c_str(), out.c_str())) << standardError;
    }
    EXPECT_EQ(standardError.find("Error"), std::string::npos) << standardError;
    EXPECT_EQ(fs::exists(out), c.writesFiles);

    const fs::path golden = kGoldens / c.fixture;
    const auto actual = readDirectory(out);
    if (std::getenv("KUV_UPDATE_GOLDENS")) {
        fs::remove_all(golden);
        if (!actual.empty()) fs::create_directories(golden);
        for (const auto& [name, text] : actual) std::ofstream(golden / name, std::ios::binary) << text;
        GTEST_SKIP() << "golden rewritten: " << golden;
    }
    const auto expected = readDirectory(golden);
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [name, text] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing " << name;
            continue;
        }
        EXPECT_EQ(it->second, text) << name;
    }
    for (const auto& [name, text] : actual) {
        EXPECT_TRUE(expected.count(name)) << "unexpected file " << name;
    }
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
        std::string name = info.param.fixture;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace kuv
