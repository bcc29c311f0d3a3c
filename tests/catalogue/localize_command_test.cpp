// The kuv localize front end, run as its own process per locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "catalogue/table_entry.hpp"
#include "tests/support/run_command.hpp"

namespace {

using kuv::test_support::CommandResult;

// Runs the front end under `environment` (assignments for env -i).
CommandResult runKuv(const std::string& environment, const std::string& arguments) {
    // Tests of this file run in parallel processes: one stderr file each.
    static int runs = 0;
    // The process id keeps parallel tests apart, and the counter keeps apart the several runs
    // within one test.
    const std::string errPath = ::testing::TempDir() + "kuv_localize_stderr." +
                                std::to_string(getpid()) + "." + std::to_string(++runs);
    // env -i starts from an empty environment, so the locale of the machine running the tests
    // cannot leak in. The arguments are pasted in unquoted, which lets one string carry several
    // words; callers must quote keys that contain blanks.
    return kuv::test_support::runCommand("env -i " + environment + " '" KUV_CLI_PATH "' " + arguments, errPath);
}

TEST(LocalizeCommandTest, MissesComeBackAsKeysAndAreEchoedOnStderr) {
    // A miss is not a failure: the status stays 0, and stdout has one line per key in argument
    // order.
    const CommandResult english = runKuv("LANG=en_US.UTF-8", "localize 'kuv absent key' '没有这个键'");
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(english.out, "kuv absent key\n没有这个键\n");
    EXPECT_EQ(english.err, "kuv 翻译不存在：kuv absent key\nkuv 翻译不存在：没有这个键\n");

    // On a Chinese locale the same miss returns the key but leaves stderr empty.
    const CommandResult chinese = runKuv("LANG=zh_CN.UTF-8", "localize '没有这个键'");
    EXPECT_EQ(chinese.status, 0);
    EXPECT_EQ(chinese.out, "没有这个键\n");
    EXPECT_EQ(chinese.err, "");
}

TEST(LocalizeCommandTest, UsageErrorsExitWith2AndHelpWith0) {
    // No key at all, an unknown option, and a "--" with no key after it. Usage goes to stderr
    // here, whereas requested help goes to stdout.
    for (const char* arguments : {"localize", "localize --bogus", "localize --"}) {
        const CommandResult result = runKuv("LANG=en_US.UTF-8", arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_NE(result.err.find("usage: kuv localize KEY..."), std::string::npos) << arguments;
    }
    const CommandResult help = runKuv("", "localize --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: kuv localize KEY..."), std::string::npos);
    // After "--" the word is a key, so it comes back as a miss instead of printing the help.
    EXPECT_EQ(runKuv("LANG=en_US.UTF-8", "localize -- --help").out, "--help\n");
}

TEST(LocalizeCommandTest, LanguageListChoosesTheTraditionalOverlay) {
    // Reads the compiled-in rows directly, with the same more-than-one-row threshold as the table
    // tests, before any process is started.
    if (kuv::catalogue::simplifiedChineseRows().size() <= 1 ||
        kuv::catalogue::traditionalChineseRows().size() <= 1)
        GTEST_SKIP() << "the Chinese tables are not filled in yet";
    EXPECT_EQ(runKuv("LANG=zh_CN.UTF-8 LANGUAGE=zh_TW:zh_CN", "localize '取消全选'").out, "取消全選\n");
    // zh_TW is listed but not first, so no overlay is laid and the simplified text comes back.
    EXPECT_EQ(runKuv("LANG=zh_CN.UTF-8 LANGUAGE=en_US:zh_TW", "localize '取消全选'").out, "取消\n");
}

}  // namespace
