/*
 * Checks that a LiveCatalogue views its set-up texts in place and keeps texts merged later alive
 * for as long as callers may hold them. Pointers obtained from find are kept across further
 * merges, then read again after growth and replacement.
 */
#include "catalogue/live_catalogue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuv::catalogue {
namespace {

std::string keyNumber(int i) { return "键 " + std::to_string(i); }

TEST(LiveCatalogueTest, ViewsTheSetUpTablesInPlace) {
    static constexpr std::string_view kText = "text";
    const LiveCatalogue live(LanguageTable{{"key", kText}, {"", "empty key"}, {"empty", ""}});
    ASSERT_NE(live.find("key"), nullptr);
    EXPECT_EQ(live.find("key")->data(), kText.data());
    EXPECT_EQ(*live.find(""), "empty key");
    EXPECT_EQ(*live.find(std::string_view()), "empty key");
    EXPECT_EQ(*live.find("empty"), "");
    EXPECT_EQ(live.find("key "), nullptr);
    EXPECT_EQ(live.find("Key"), nullptr);
}

TEST(LiveCatalogueTest, MergesKeepEveryEntryAndEveryHandedOutTextThroughGrowth) {
    LiveCatalogue live(LanguageTable{{"base", "base text"}});
    std::vector<const char*> handedOut;
    for (int i = 0; i < 2000; ++i) {
        // Key and text are temporaries that die at the end of this statement, so merge has to keep
        // its own copies.
        live.merge(keyNumber(i), "first " + std::to_string(i));
        handedOut.push_back(live.find(keyNumber(i))->data());
    }
    // Replaces the even keys only. The size must stay 2001: 2000 merged keys plus "base".
    for (int i = 0; i < 2000; i += 2) live.merge(keyNumber(i), "second " + std::to_string(i));
    EXPECT_EQ(live.size(), 2001u);
    EXPECT_EQ(*live.find("base"), "base text");
    for (int i = 0; i < 2000; ++i) {
        const std::string_view* text = live.find(keyNumber(i));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(*text, (i % 2 == 0 ? "second " : "first ") + std::to_string(i));
        EXPECT_STREQ(text->data(), std::string(*text).c_str()) << "texts end in a NUL";
        // The old pointer must still read "first 0" even where find now returns "second 0", so a
        // replaced text may not be freed or overwritten.
        EXPECT_STREQ(handedOut[i], ("first " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(live.find(keyNumber(2000)), nullptr);
}

}  // namespace
}  // namespace kuv::catalogue
