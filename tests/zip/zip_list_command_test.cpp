// kuv zip-list, run as its own process.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.hpp"
#include "zip_archive_builder.hpp"
#include "zip_test_support.hpp"

namespace kuv::testing {
namespace {

using test_support::CommandResult;
using test_support::runCommand;

// The counter gives each run its own stderr file within this process. The arguments go into the
// command line unchanged, so a path has to be quoted by the caller.
CommandResult runZipList(const std::string& arguments) {
    static int runs = 0;
    const std::string errPath = (fixtureDirectory() / ("stderr." + std::to_string(++runs))).string();
    return runCommand("'" KUV_CLI_PATH "' zip-list " + arguments, errPath);
}

// Works for paths without a single quote, which would end the quoting early.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(ZipListCommandTest, PrintsNamesOnePerLine) {
    // The middle entry must be missing from the output, while the deflated one is printed like the
    // stored one.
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
    // Method 12 on the third entry stops the listing. The two names before it must still reach
    // stdout, with the error on stderr and exit status 1.
    const auto path = writeFixture("cli-bzip2.zip", buildArchive({{"one", 0, 0, "", {}, {}},
                                                                   {"two", 0, 0, "", {}, {}},
                                                                   {"three", 12, 0, "", {}, {}}})
                                                        .bytes);
    const CommandResult partial = runZipList(quoted(path));
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.out, "one\ntwo\n");
    EXPECT_EQ(partial.err, "kuv zip-list: " + path.string() + ": error -2: failed to open file in zip archive\n");

    // The "--" ends the options, so a name that begins with a dash is taken as the archive. The
    // message repeats that name as given.
    const CommandResult missing = runZipList("-- -missing.zip");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kuv zip-list: -missing.zip: error -1: failed to open zip file\n");
}

TEST(ZipListCommandTest, UsageErrorsExitWith2) {
    // In order: no archive, an unknown option, "--" with nothing after it, and one archive too
    // many.
    for (const char* arguments : {"", "--bogus", "--", "a.zip b.zip"}) {
        const CommandResult result = runZipList(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        // Only the usage line is searched for, so other text around it does not fail the test.
        EXPECT_NE(result.err.find("usage: kuv zip-list ARCHIVE"), std::string::npos) << arguments;
    }
    // Help that was asked for is a success, unlike the usage errors above.
    EXPECT_EQ(runZipList("--help").status, 0);
}

}  // namespace
}  // namespace kuv::testing
