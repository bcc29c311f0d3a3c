// kuv zip-list, run as its own process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "zip_archive_builder.hpp"
#include "zip_test_support.hpp"

namespace kuv::testing {
namespace {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

CommandResult runZipList(const std::string& arguments) {
    static int runs = 0;
    const std::string errPath = (fixtureDirectory() / ("stderr." + std::to_string(++runs))).string();
    const std::string command = "'" KUV_CLI_PATH "' zip-list " + arguments + " 2>'" + errPath + "'";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, read);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream text;
    text << std::ifstream(errPath).rdbuf();
    result.err = text.str();
    return result;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(ZipListCommandTest, PrintsNamesOnePerLine) {
    const auto path = writeFixture("cli-ok.zip", buildArchive({{"a", 0, 0, "", {}, {}},
                                                                {"__MACOSX/._a", 0, 0, "", {}, {}},
                                                                {"dir/b", 8, 0, "", {}, {}}})
                                                     .bytes);
    const CommandResult result = runZipList(quoted(path));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "a\ndir/b\n");
    EXPECT_EQ(result.err, "");
}

TEST(ZipListCommandTest, ErrorComesAfterTheNamesGathered) {
    const auto path = writeFixture("cli-bzip2.zip", buildArchive({{"one", 0, 0, "", {}, {}},
                                                                   {"two", 0, 0, "", {}, {}},
                                                                   {"three", 12, 0, "", {}, {}}})
                                                        .bytes);
    const CommandResult partial = runZipList(quoted(path));
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.out, "one\ntwo\n");
    EXPECT_EQ(partial.err, "kuv zip-list: " + path.string() + ": error -2: failed to open file in zip archive\n");

    const CommandResult missing = runZipList("-- -missing.zip");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kuv zip-list: -missing.zip: error -1: failed to open zip file\n");
}

TEST(ZipListCommandTest, UsageErrorsExitWith2) {
    for (const char* arguments : {"", "--bogus", "--", "a.zip b.zip"}) {
        const CommandResult result = runZipList(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_NE(result.err.find("usage: kuv zip-list ARCHIVE"), std::string::npos) << arguments;
    }
    EXPECT_EQ(runZipList("--help").status, 0);
}

}  // namespace
}  // namespace kuv::testing
