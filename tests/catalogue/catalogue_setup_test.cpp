// Which tables the set-up lays together, over stand-in tables that name
// themselves.
#include "catalogue/catalogue_setup.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue_test_support.hpp"

namespace kuv::catalogue {
namespace {

using testing::FakeLocale;
using testing::fakeTableSources;

// One row of the set-up checks: the locale settings to pretend, then what the finished table must
// say. `base` doubles as the expected text of "shared" when no overlay is laid.
struct OverlayCase {
    std::optional<std::string> languageCode;
    std::vector<std::string> preferred;
    std::string_view base;
    std::string_view overlay;  // empty: no overlay
    bool chineseMode;
};

// An absent key comes back as an empty view, the same as an empty text. That lets an OverlayCase
// with overlay "" match a table that has no "overlay" entry.
std::string_view textOf(const LanguageTable& table, std::string_view key) {
    const auto found = table.find(key);
    return found != table.end() ? found->second : std::string_view();
}

// The two settings are written before setUpLiveTable runs, because the functions in
// FakeLocale::services() read them at the moment they are called. Both are overwritten on each
// call, so nothing carries over from the previous case.
void expectLiveTable(const OverlayCase& c, const TableSources& sources) {
    FakeLocale::languageCode() = c.languageCode;
    FakeLocale::preferredLanguages() = c.preferred;
    const SetUpResult result = setUpLiveTable(FakeLocale::services(), sources);
    EXPECT_EQ(textOf(result.table, "base"), c.base);
    EXPECT_EQ(textOf(result.table, "overlay"), c.overlay);
    EXPECT_EQ(result.chineseMode, c.chineseMode);
    if (!c.overlay.empty()) {
        // Inequality is as much as can be asked here: fakeTraditionalTable calls itself
        // "traditional" under "shared" but "KUVLocalized_traditional" under "overlay", so the
        // winning text need not equal c.overlay.
        EXPECT_NE(textOf(result.table, "shared"), c.base) << "the overlay wins over the base";
    } else {
        EXPECT_EQ(textOf(result.table, "shared"), c.base);
    }
}

TEST(CatalogueSetUpTest, BaseAndOverlayFollowLanguageCodeAndFirstPreferredLanguage) {
    // For "zh" the first preferred language decides: {"zh-Hant-TW", "en-US"} gets the traditional
    // overlay, the list with en-US in front does not. A region of HK is enough, even in "en-HK".
    // Matching is case-sensitive, so "zh-hant-TW" gets no overlay and "Zh" lands on the English
    // base. For other codes the list has no say: "pt" with "pt-PT" still gets the brazil table.
    const OverlayCase cases[] = {
        {"zh", {"zh-Hant-TW"}, "simplified", "KUVLocalized_traditional", true},
        {"zh", {"zh-HK"}, "simplified", "KUVLocalized_traditional", true},
        {"zh", {"en-HK"}, "simplified", "KUVLocalized_traditional", true},
        {"zh", {"zh-Hant-TW", "en-US"}, "simplified", "KUVLocalized_traditional", true},
        {"zh", {"zh-hant-TW"}, "simplified", "", true},
        {"zh", {"en-US", "zh-Hant-TW"}, "simplified", "", true},
        {"zh", {"zh-Hans-CN"}, "simplified", "", true},
        {"zh", {}, "simplified", "", true},
        {"fr", {"zh-Hant-TW"}, "english", "KUVLocalized_french", false},
        {"ru", {}, "english", "KUVLocalized_russian", false},
        {"ar", {}, "english", "KUVLocalized_arabic", false},
        {"ckb", {}, "english", "KUVLocalized_kurdish", false},
        {"vi", {}, "english", "KUVLocalized_vietnamese", false},
        {"pt", {"pt-PT"}, "english", "KUVLocalized_brazil", false},
        {"en", {"zh-Hant-TW"}, "english", "", false},
        {"de", {}, "english", "", false},
        {"ja", {}, "english", "", false},
        {"Zh", {"zh-Hant-TW"}, "english", "", false},
        {std::nullopt, {}, "english", "", false},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.languageCode.value_or("(none)") + " " +
                     (c.preferred.empty() ? "(no preferred language)" : c.preferred.front()));
        expectLiveTable(c, fakeTableSources());
    }
}

TEST(CatalogueSetUpTest, MissingTableClassFallsBackToTheBaseSilently) {
    // The name matches the class wanted for "fr" but there is no function to call, which must
    // count as no table rather than crash.
    const TableProvider withoutOperation[] = {{"KUVLocalized_french", nullptr}};
    const TableProvider otherName[] = {{"KUVLocalized_France", &testing::fakeRegisteredTable<3>}};
    for (const TableRegistry registry :
         {TableRegistry(), TableRegistry(withoutOperation), TableRegistry(otherName)}) {
        // Clears the lines of the previous registry, so the emptiness check below speaks for this
        // pass alone.
        testing::captureLogLines();
        expectLiveTable({"fr", {}, "english", "", false}, fakeTableSources(registry));
        EXPECT_TRUE(testing::capturedLogLines().empty());
    }
}

TEST(CatalogueSetUpTest, BuiltInRegistryNamesOnlyMapClassesAndHoldsTheChineseTables) {
    const TableRegistry registry = builtInTableProviders();
    // The check runs in one direction: a provider must appear in the map, while the map may name
    // classes that have no provider.
    for (const TableProvider& provider : registry) {
        bool inMap = false;
        for (const LanguageTableMapEntry& entry : kLanguageTableMap)
            inMap = inMap || entry.className == provider.className;
        EXPECT_TRUE(inMap) << provider.className;
    }
    EXPECT_NE(findTableProvider(registry, "KUVLocalized_traditional"), nullptr);
    EXPECT_NE(findTableProvider(registry, "KUVLocalized_hk"), nullptr);
    // The simplified table serves as a base in the cases above, not as an overlay, so its class
    // must not be found here.
    EXPECT_EQ(findTableProvider(registry, "KUVLocalized_chinese"), nullptr);
}

}  // namespace
}  // namespace kuv::catalogue
