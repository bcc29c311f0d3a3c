// The header dump over the structure-case fixtures, compared byte for byte
// with the headers under golden/. KUV_UPDATE_GOLDENS=1 rewrites them; review
// every change by hand against the analysis rules before committing it.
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

const fs::path kTests = fs::path(KUV_SOURCE_DIR) / "tests";
const fs::path kGoldens = kTests / "classdump_structures/golden";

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

class StructureGoldens : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        static int counter = 0;
        scratch_ = fs::temp_directory_path() /
                   ("kuv-structures-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    fs::path scratch_;
};

TEST_P(StructureGoldens, MatchByteForByte) {
    const fs::path executable = kTests / GetParam();
    ASSERT_TRUE(fs::exists(executable)) << executable;
    const fs::path out = scratch_ / "headers";

    std::string standardError;
    {
        ScopedHeaderDumpPlatform platform(HeaderDumpPlatform{
            [] { return std::optional<classdump::Architecture>({classdump::kCpuTypeArm64, 0}); },
            [&standardError](std::string_view bytes) { standardError += bytes; }});
        EXPECT_TRUE(KUVClassDump::classDumpWithExecutablePath(executable.c_str(), out.c_str())) << standardError;
    }
    EXPECT_EQ(standardError, "");

    const fs::path golden = kGoldens / fs::path(GetParam()).filename();
    const auto actual = readDirectory(out);
    if (std::getenv("KUV_UPDATE_GOLDENS")) {
        fs::remove_all(golden);
        fs::create_directories(golden);
        for (const auto& [name, text] : actual) std::ofstream(golden / name, std::ios::binary) << text;
        GTEST_SKIP() << "golden rewritten: " << golden;
    }
    const auto expected = readDirectory(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [name, text] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing " << name;
            continue;
        }
        EXPECT_EQ(it->second, text) << name;
    }
    for (const auto& [name, text] : actual) EXPECT_TRUE(expected.count(name)) << "unexpected file " << name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StructureGoldens,
                         testing::Values("classdump_structures/fixtures/StructureCases-arm64.dylib",
                                         "classdump_structures/fixtures/StructureCases-arm64-encrypted.dylib",
                                         // "$_Reserve" in place of "_Reserved": anonymous, used once.
                                         "fixtures/macho/bin/Structures-arm64-dollar.dylib"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = fs::path(info.param).filename().string();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace kuv
