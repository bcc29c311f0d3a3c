// Header dumps share no state: dumps running at the same time, some into
// one output directory, all succeed and leave whole files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "adapters/header_dump_platform.hpp"
#include "kuv/header_dump.hpp"
#include "tests/support/directory_files.hpp"

namespace kuv {
namespace {

namespace fs = std::filesystem;

using test_support::readDirectory;

TEST(ConcurrentDumpTest, SimultaneousDumpsIntoOneDirectoryLeaveWholeFiles) {
    const fs::path fixtures = fs::path(KUV_SOURCE_DIR) / "tests/fixtures/macho/bin";
    const std::string showcase = (fixtures / "Showcase-arm64-classic.dylib").string();
    char pattern[] = "/tmp/kuv-concurrent-dump-XXXXXX";
    const fs::path scratch = ::mkdtemp(pattern);
    // Framework names come from the file name, so the chained build takes
    // the classic build's name.
    fs::create_directories(scratch / "chained");
    const std::string chained = (scratch / "chained" / "Showcase-arm64-classic.dylib").string();
    fs::copy_file(fixtures / "Showcase-arm64-chained.dylib", chained);
    ScopedHeaderDumpPlatform platform(HeaderDumpPlatform{
        [] { return std::optional<classdump::Architecture>({classdump::kCpuTypeArm64, 0}); },
        [](std::string_view) {}});

    ASSERT_TRUE(KUVClassDump::classDumpWithExecutablePath(showcase.c_str(), (scratch / "alone").c_str()));
    const auto expected = readDirectory(scratch / "alone");
    ASSERT_FALSE(expected.empty());

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            // The classic and chained builds write the same texts.
            const std::string& input = i % 2 ? chained : showcase;
            if (!KUVClassDump::classDumpWithExecutablePath(input.c_str(), (scratch / "shared").c_str())) ++failures;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(readDirectory(scratch / "shared"), expected);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace kuv
