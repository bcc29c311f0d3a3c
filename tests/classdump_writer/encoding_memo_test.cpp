#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "classdump/encoding_memo.hpp"

namespace kuv::classdump {
namespace {

struct Made {
    std::string_view key;  // a view into the key handed to make
    size_t weight = 0;
};

// Each value weighs as many nodes as its key has characters.
struct Counting {
    EncodingMemo<Made> memo{8};
    int made = 0;

    const Made& get(std::string_view key) {
        return memo.get(
            key,
            [&](std::string_view stored) {
                ++made;
                return Made{stored, stored.size()};
            },
            [](const Made& value) { return value.weight; });
    }
};

TEST(EncodingMemo, MakesEachKeyOnceWhileTheLimitLasts) {
    Counting memo;
    std::string key = "{S=ii}";  // 6 of the 8 nodes
    const Made& first = memo.get(key);
    key.assign("xxxxxx");  // the memo keeps its own copy of the key
    EXPECT_EQ(first.key, "{S=ii}");
    EXPECT_EQ(&memo.get("{S=ii}"), &first);
    EXPECT_EQ(memo.made, 1);
}

TEST(EncodingMemo, ValuesBeyondTheLimitAreMadeAgainAndLastUntilForgotten) {
    Counting memo;
    memo.get("{S=ii}");
    // 12 nodes do not fit in the 2 left: made on each request, and several
    // such values stay readable together until forgetTransient.
    const std::string longKey = "{Long=iiiiii}";
    const Made& a = memo.get(longKey);
    const Made& b = memo.get(longKey);
    EXPECT_EQ(memo.made, 3);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.key, longKey);
    EXPECT_EQ(b.key, longKey);
    memo.memo.forgetTransient();
    // A small value still fits after the large one was turned away.
    const Made& small = memo.get("ab");
    EXPECT_EQ(&memo.get("ab"), &small);
    EXPECT_EQ(memo.made, 4);
}

}  // namespace
}  // namespace kuv::classdump
