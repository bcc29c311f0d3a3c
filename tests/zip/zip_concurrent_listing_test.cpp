// Several listings of one archive at the same time, each with its own handle.
#include <gtest/gtest.h>

#include <thread>

#include <kuv/zip_wrapper.hpp>

#include "zip_archive_builder.hpp"
#include "zip_test_support.hpp"

namespace kuv::testing {
namespace {

TEST(ConcurrentListingTest, ThreadsListTheSameArchiveAlike) {
    const auto path = writeFixture("shared.zip", buildArchive(numberedEntries(3000, "shared/")).bytes);
    // Read before any thread starts, as the reference for all of them.
    const auto expected = ZipWrapper::fileContentsAtPath(path);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->size(), 3000u);

    // Each thread increments only its own element and the vector is never resized meanwhile, so no
    // lock or atomic is needed.
    std::vector<int> matches(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < matches.size(); ++t) {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                std::optional<ZipError> error;
                if (ZipWrapper::fileContentsAtPath(path, &error) == expected && !error) ++matches[t];
            }
        });
    }
    // The counts may be read only after every join.
    for (std::thread& thread : threads) thread.join();
    for (int count : matches) EXPECT_EQ(count, 10);
}

}  // namespace
}  // namespace kuv::testing
