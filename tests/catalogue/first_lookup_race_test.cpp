// Many threads race on the first lookup of the process: the set-up runs once
// and every thread sees the finished table. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "catalogue_test_support.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue {
namespace {

std::atomic<int> setUpRuns{0};

std::optional<std::string> countedLanguageCode() {
    setUpRuns.fetch_add(1);
    // Widen the window in which the other threads arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return "en";
}

std::vector<std::string> noPreferredLanguages() { return {}; }

TEST(FirstLookupRaceTest, SetUpRunsOnceAndEveryThreadSeesItsResult) {
    substituteTableSources(testing::fakeTableSources());
    platform::substituteLocaleServices({&countedLanguageCode, &noPreferredLanguages});
    testing::captureLogLines();

    constexpr int kThreads = 16;
    std::latch start(kThreads);
    std::vector<const char*> firstAnswers(kThreads);
    std::vector<int> wrongAnswers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            firstAnswers[t] = KUVLocalized::localizableForKey("base");
            for (int i = 0; i < 1000; ++i) {
                if (KUVLocalized::localizableForKey(std::string_view("shared")) != "english")
                    ++wrongAnswers[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(setUpRuns.load(), 1);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_STREQ(firstAnswers[t], "english") << "thread " << t;
        EXPECT_EQ(wrongAnswers[t], 0) << "thread " << t;
    }
    EXPECT_TRUE(testing::capturedLogLines().empty());
}

}  // namespace
}  // namespace kuv::catalogue
