/*
 * Pins down how a LanguageTable treats order, repeated keys and growth. Iteration follows
 * insertion, while equality ignores it; emplace refuses a key already held, and insert_or_assign
 * replaces its text.
 */
#include "kuv/language_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuv {
namespace {

TEST(LanguageTableTest, KeepsTheOrderOfItsEntriesAndTheFirstOfARepeatedKey) {
    const LanguageTable table{{"b", "1"}, {"a", "2"}, {"b", "3"}, {"", "empty key"}};
    std::vector<std::string> seen;
    for (const auto& [key, text] : table) seen.push_back(std::string(key) + "=" + std::string(text));
    EXPECT_EQ(seen, (std::vector<std::string>{"b=1", "a=2", "=empty key"}));
    EXPECT_EQ(table.find("a")->second, "2");
    EXPECT_EQ(table.find("c"), table.end());
    EXPECT_TRUE(table.contains(""));
    // A default view has a null data pointer but still equals "", so both must find the entry with
    // the empty key.
    EXPECT_TRUE(table.contains(std::string_view()));
    EXPECT_FALSE(table.contains("a "));
    EXPECT_FALSE(LanguageTable().contains(""));
}

TEST(LanguageTableTest, GrowsAndReplacesAndComparesRegardlessOfOrder) {
    // Owns the characters that both tables view. It is filled completely before the first
    // insertion, because a growing vector may move its strings and leave the views dangling.
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back("键" + std::to_string(i));
    LanguageTable forward;
    for (const std::string& key : keys) EXPECT_TRUE(forward.emplace(key, key));
    EXPECT_FALSE(forward.emplace(keys[7], "other"));
    LanguageTable backward;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) backward.insert_or_assign(*key, "x");
    // The second pass replaces each "x" without adding entries, so the size stays 3000 although
    // 6000 insertions were made.
    for (const std::string& key : keys) backward.insert_or_assign(key, key);
    EXPECT_EQ(forward.size(), 3000u);
    EXPECT_EQ(backward.size(), 3000u);
    EXPECT_EQ(forward, backward);
    for (const std::string& key : keys) ASSERT_EQ(*forward.findText(key), key);
    backward.insert_or_assign(keys[0], "changed");
    EXPECT_FALSE(forward == backward);
}

}  // namespace
}  // namespace kuv
