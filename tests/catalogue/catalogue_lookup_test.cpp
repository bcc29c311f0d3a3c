// Lookup, miss reporting and merges of the process-wide catalogue. Each test
// body runs in a fresh child process, since the set-up runs once per process.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue_test_support.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue {
namespace {

using testing::capturedLogLines;
using testing::FakeLocale;
using testing::inFreshProcess;
using Lines = std::vector<std::string>;

// Has to run before the first lookup in the process: that lookup picks the tables from the sources
// and the locale once, and a substitution made afterwards would not change them.
void useFakeDevice(std::optional<std::string> code, std::vector<std::string> preferred = {}) {
    substituteTableSources(testing::fakeTableSources());
    FakeLocale::use(std::move(code), std::move(preferred));
    testing::captureLogLines();
}

// A null key counts as a miss, so it follows the same logging rule as other misses: one line
// outside Chinese mode, none within it.
TEST(CatalogueLookupTest, NullKeyReturnsNullAndIsLoggedAsNull) {
    inFreshProcess([] {
        useFakeDevice("en");
        EXPECT_EQ(KUVLocalized::localizableForKey(static_cast<const char*>(nullptr)), nullptr);
        EXPECT_EQ(capturedLogLines(), Lines{"kuv 翻译不存在：(null)"});
    });
    inFreshProcess([] {
        useFakeDevice("zh");
        EXPECT_EQ(KUVLocalized::localizableForKey(static_cast<const char*>(nullptr)), nullptr);
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

TEST(CatalogueLookupTest, MissReturnsTheKeyItselfAndLogsEveryTime) {
    inFreshProcess([] {
        useFakeDevice("fr");
        const char* key = "没有这个键";
        // Comparing two const char* values compares addresses, so this shows that the caller's own
        // pointer comes back; EXPECT_STREQ would also accept a copy. The repeated lookup shows
        // that a miss is not remembered and logs again.
        EXPECT_EQ(KUVLocalized::localizableForKey(key), key);
        EXPECT_EQ(KUVLocalized::localizableForKey(key), key);
        const std::string_view viewKey = "base ";  // a trailing blank makes another key
        EXPECT_EQ(KUVLocalized::localizableForKey(viewKey).data(), viewKey.data());
        // The parentheses keep the macro from splitting its argument at the commas inside the
        // braces.
        EXPECT_EQ(capturedLogLines(),
                  (Lines{"kuv 翻译不存在：没有这个键", "kuv 翻译不存在：没有这个键",
                         "kuv 翻译不存在：base "}));
    });
}

TEST(CatalogueLookupTest, HitsReturnStoredTextsAndLogNothing) {
    inFreshProcess([] {
        useFakeDevice("en");
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "english");
        EXPECT_EQ(KUVLocalized::localizableForKey(std::string_view("base")), "english");
        // An empty text is a hit, not a miss.
        const char* epilogue = KUVLocalized::localizableForKey("EPILOGUE");
        ASSERT_NE(epilogue, nullptr);
        EXPECT_STREQ(epilogue, "");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

TEST(CatalogueLookupTest, ChineseDeviceReturnsMissesSilently) {
    inFreshProcess([] {
        useFakeDevice("zh", {"zh-Hans-CN"});
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "simplified");
        const char* key = "overlay";
        // A Simplified Chinese device gets no "overlay" entry, so this is a true miss; only the
        // log line is left out.
        EXPECT_EQ(KUVLocalized::localizableForKey(key), key);
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

TEST(CatalogueLookupTest, VersionIs100BeforeAndAfterSetUp) {
    inFreshProcess([] {
        useFakeDevice("en");
        EXPECT_EQ(KUVLocalized::version(), 100);
        KUVLocalized::localizableForKey("base");
        EXPECT_EQ(KUVLocalized::version(), 100);
    });
}

// With no live table yet, both merged entries are dropped: "base" keeps its table text, and
// "merged" is a miss that returns its key and logs one line.
TEST(CatalogueLookupTest, MergeBeforeFirstLookupIsNotKept) {
    inFreshProcess([] {
        useFakeDevice("en");
        KUVLocalized::addLocalizableInfo(
            std::map<std::string, std::string>{{"merged", "early"}, {"base", "early"}});
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "english");
        EXPECT_STREQ(KUVLocalized::localizableForKey("merged"), "merged");
        EXPECT_EQ(capturedLogLines(), Lines{"kuv 翻译不存在：merged"});
    });
}

TEST(CatalogueLookupTest, MergeAfterFirstLookupReplacesAndAdds) {
    inFreshProcess([] {
        useFakeDevice("en");
        // Held across both merges to show at the end that replacing an entry does not free the
        // text it had.
        const char* before = KUVLocalized::localizableForKey("base");
        {
            // The caller's storage goes away right after the merge.
            std::map<std::string, std::string> info{{"base", "first"}, {"added", "new text"}};
            KUVLocalized::addLocalizableInfo(info);
        }
        const char* first = KUVLocalized::localizableForKey("base");
        EXPECT_STREQ(first, "first");
        EXPECT_STREQ(KUVLocalized::localizableForKey("added"), "new text");
        // Replaces a text that itself came from a merge, so the last checks cover an earlier
        // merged copy as well as a text from the original table.
        KUVLocalized::addLocalizableInfo(std::unordered_map<std::string, std::string>{{"base", "second"}});
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "second");
        // Texts handed out earlier stay valid after their entries were replaced.
        EXPECT_STREQ(before, "english");
        EXPECT_STREQ(first, "first");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

TEST(CatalogueLookupTest, EveryDictionaryKindMerges) {
    inFreshProcess([] {
        useFakeDevice("en");
        // This lookup creates the live table; without it the five merges below would store
        // nothing.
        KUVLocalized::localizableForKey("base");
        std::string key = "view key";
        std::string text = "view text";
        KUVLocalized::addLocalizableInfo(std::map<std::string_view, std::string_view>{{key, text}});
        KUVLocalized::addLocalizableInfo(LanguageTable{{"table key", "table text"}});
        KUVLocalized::addLocalizableInfo(
            std::unordered_map<std::string_view, std::string_view>{{"hash key", "hash text"}});
        KUVLocalized::addLocalizableInfo(std::unordered_map<std::string, std::string>{{"u", "1"}});
        KUVLocalized::addLocalizableInfo(std::map<std::string, std::string>{{"m", "2"}});
        // The merged views pointed into these two strings. Short strings are overwritten in place,
        // so a table that had kept the views would now hold "overwrit" as its key and miss "view
        // key".
        key.assign("overwritten");
        text.assign("overwritten");
        EXPECT_STREQ(KUVLocalized::localizableForKey("view key"), "view text");
        EXPECT_STREQ(KUVLocalized::localizableForKey("table key"), "table text");
        EXPECT_STREQ(KUVLocalized::localizableForKey("hash key"), "hash text");
        EXPECT_STREQ(KUVLocalized::localizableForKey("u"), "1");
        EXPECT_STREQ(KUVLocalized::localizableForKey("m"), "2");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

// A value counts by the exact type std::any holds, not by whether it could be converted. The
// vector of pairs has texts of the right kind and would turn "base" into "changed" if it were
// accepted, which the final lookup rules out.
TEST(CatalogueLookupTest, ValuesOtherThanDictionariesOfTextsAreIgnored) {
    inFreshProcess([] {
        useFakeDevice("en");
        KUVLocalized::localizableForKey("base");
        // std::any("base") holds a const char*, not a string, so it is a different case from the
        // entry before it.
        const std::any ignored[] = {
            std::any(),
            std::any(std::string("base")),
            std::any("base"),
            std::any(42),
            std::any(std::vector<std::string>{"base", "changed"}),
            std::any(std::vector<std::pair<std::string, std::string>>{{"base", "changed"}}),
            std::any(std::map<std::string, int>{{"base", 1}}),
        };
        for (const std::any& info : ignored) KUVLocalized::addLocalizableInfo(info);
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "english");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

// The device settings read from the process environment, end to end.
struct EnvironmentCase {
    // In the three variables null means no value, shown as "-" in the trace.
    const char* lcAll;
    const char* lang;
    const char* language;
    // The text of "base", which tells the English base table from the Simplified Chinese one.
    const char* base;
    const char* overlay;  // the "overlay" text, or the key itself
};

TEST(CatalogueLookupTest, LocaleEnvironmentChoosesTheTables) {
    // The rows show two separate choices. The base table follows the locale, where LC_ALL outranks
    // LANG: fr_FR over zh_CN gives "english". The overlay follows the first LANGUAGE entry when
    // there is one: with LANG zh_CN, "zh_TW:zh_CN" adds the traditional table, while "en_US:zh_TW"
    // adds none although zh_TW comes second. Without LANGUAGE the locale decides both, so zh_HK
    // gives a simplified base with a traditional overlay. Under the "C" locale LANGUAGE has no
    // effect.
    const EnvironmentCase cases[] = {
        {nullptr, "zh_CN.UTF-8", "zh_TW:zh_CN", "simplified", "KUVLocalized_traditional"},
        {nullptr, "zh_CN.UTF-8", "en_US:zh_TW", "simplified", "overlay"},
        {nullptr, "zh_HK.UTF-8", nullptr, "simplified", "KUVLocalized_traditional"},
        {nullptr, "zh_TW.UTF-8", nullptr, "simplified", "KUVLocalized_traditional"},
        {nullptr, "zh_SG.UTF-8", nullptr, "simplified", "overlay"},
        {"fr_FR.UTF-8", "zh_CN.UTF-8", nullptr, "english", "KUVLocalized_french"},
        {nullptr, "pt_PT.UTF-8", nullptr, "english", "KUVLocalized_brazil"},
        {"C", "zh_CN.UTF-8", "zh_TW", "english", "overlay"},
        {nullptr, nullptr, nullptr, "english", "overlay"},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-") + " " +
                     (c.language ? c.language : "-"));
        inFreshProcess([&c] {
            // Sets all four variables the choice depends on, so values inherited from the test run
            // cannot sway a case. LC_MESSAGES is null throughout because it would outrank LANG.
            testing::setEnvironment("LC_ALL", c.lcAll);
            testing::setEnvironment("LC_MESSAGES", nullptr);
            testing::setEnvironment("LANG", c.lang);
            testing::setEnvironment("LANGUAGE", c.language);
            // Only the tables and the log are replaced here, not the locale as in useFakeDevice,
            // since the environment itself is under test.
            substituteTableSources(testing::fakeTableSources());
            testing::captureLogLines();
            EXPECT_STREQ(KUVLocalized::localizableForKey("base"), c.base);
            EXPECT_STREQ(KUVLocalized::localizableForKey("overlay"), c.overlay);
        });
    }
}

TEST(CatalogueLookupTest, LaterLocaleChangeShowsOnlyInANewProcess) {
    inFreshProcess([] {
        testing::setEnvironment("LC_ALL", "en_US.UTF-8");
        substituteTableSources(testing::fakeTableSources());
        testing::captureLogLines();
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "english");
        // Comes after the first lookup and so changes nothing. In a new process this locale would
        // give "simplified" for "base" and a traditional text for "overlay"; here "overlay"
        // misses, and its log line shows that the process is still outside Chinese mode.
        testing::setEnvironment("LC_ALL", "zh_TW.UTF-8");
        EXPECT_STREQ(KUVLocalized::localizableForKey("base"), "english");
        KUVLocalized::localizableForKey("overlay");
        EXPECT_EQ(capturedLogLines(), Lines{"kuv 翻译不存在：overlay"});
    });
}

}  // namespace
}  // namespace kuv::catalogue
