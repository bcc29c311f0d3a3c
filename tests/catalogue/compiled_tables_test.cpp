// The compiled-in providers, and lookups over the real tables on English and
// Chinese devices. Checks of table content skip while a table is still empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/table_entry.hpp"
#include "catalogue_test_support.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue {
namespace {

using testing::capturedLogLines;
using testing::inFreshProcess;
using Lines = std::vector<std::string>;

// A table of no rows or a single row counts as not filled in, and the tests that look up real
// texts then skip instead of failing.
bool filledIn(TableRows rows) { return rows.size() > 1; }

TEST(CompiledTablesTest, EveryCallBuildsANewTableOfTheRows) {
    LanguageTable first = KUVLocalized::localizableDic();
    const LanguageTable second = KUVLocalized::localizableDic();
    EXPECT_EQ(first, second);
    // Equal sizes also show that no key is repeated among the rows, since a LanguageTable keeps
    // one entry per key and would come out smaller.
    EXPECT_EQ(first.size(), englishRows().size());
    // Changes one built table, then builds a third. If calls shared storage, the added key would
    // show up there and the comparison with `second` would fail.
    first.insert_or_assign("kuv test key", "changed");
    EXPECT_EQ(KUVLocalized::localizableDic(), second);

    EXPECT_EQ(KUVLocalized_chinese::localizableDic().size(), simplifiedChineseRows().size());
    EXPECT_EQ(KUVLocalized_traditional::localizableDic(), KUVLocalized_hk::localizableDic());
    EXPECT_EQ(KUVLocalized_traditional::localizableDic().size(), traditionalChineseRows().size());
}

TEST(CompiledTablesTest, TablesViewTheRowLiteralsWithoutCopying) {
    const LanguageTable table = KUVLocalized_chinese::localizableDic();
    for (const TableEntry& row : simplifiedChineseRows()) {
        const auto found = table.find(row.key);
        ASSERT_NE(found, table.end());
        // Compares addresses, not characters: an equal text at another address would mean the
        // table had made a copy.
        EXPECT_EQ(found->second.data(), row.value.data());
    }
}

// Lookups hand out texts as C strings, so every row must view a whole literal.
TEST(CompiledTablesTest, EveryRowTextIsFollowedByANul) {
    for (const TableRows rows : {englishRows(), simplifiedChineseRows(), traditionalChineseRows()}) {
        for (const TableEntry& row : rows) {
            // Goes through data() because an index equal to size() is out of range for the view
            // itself. For the key "File" this reads the character at index 4, the literal's own
            // NUL; a view that stopped inside a longer literal would show its next character
            // instead.
            EXPECT_EQ(row.key.data()[row.key.size()], '\0') << row.key;
            EXPECT_EQ(row.value.data()[row.value.size()], '\0') << row.key;
        }
    }
}

// LC_ALL and LC_MESSAGES are unset because either would outrank LANG. Call this inside the fresh
// process and before the first lookup, since the set-up reads the environment once and later
// changes have no effect on it.
void useDevice(const char* lang, const char* language) {
    testing::setEnvironment("LC_ALL", nullptr);
    testing::setEnvironment("LC_MESSAGES", nullptr);
    testing::setEnvironment("LANG", lang);
    testing::setEnvironment("LANGUAGE", language);
    testing::captureLogLines();
}

TEST(CompiledTablesTest, EnglishDeviceLooksUpTheEnglishBaseTable) {
    if (!filledIn(englishRows())) GTEST_SKIP() << "the English table is not filled in yet";
    inFreshProcess([] {
        useDevice("en_US.UTF-8", nullptr);
        EXPECT_STREQ(KUVLocalized::localizableForKey("EPILOGUE"), "");
        EXPECT_STREQ(KUVLocalized::localizableForKey("FOOTER_FORMAT"), "%@ %@");
        EXPECT_STREQ(KUVLocalized::localizableForKey("经纬度:%.5f,%.5f"), "%.5f,%.5f");
        EXPECT_STREQ(KUVLocalized::localizableForKey("File"), "File");
        EXPECT_STREQ(KUVLocalized::localizableForKey("文件"), "File");
        // Stands before the two misses on purpose: it shows that the lookups so far were hits,
        // including EPILOGUE, whose empty text is a found entry and not a miss.
        EXPECT_TRUE(capturedLogLines().empty());
        // From here on the keys are absent from the English table. A miss returns the key itself
        // and logs one line, in the order of the lookups.
        EXPECT_STREQ(KUVLocalized::localizableForKey("UPLOAD"), "UPLOAD");
        EXPECT_STREQ(KUVLocalized::localizableForKey("描述:"), "描述:");
        EXPECT_EQ(capturedLogLines(), (Lines{"kuv 翻译不存在：UPLOAD", "kuv 翻译不存在：描述:"}));
    });
}

TEST(CompiledTablesTest, SimplifiedChineseDeviceLooksUpTheSimplifiedTable) {
    if (!filledIn(simplifiedChineseRows())) GTEST_SKIP() << "the Simplified table is not filled in yet";
    inFreshProcess([] {
        useDevice("zh_CN.UTF-8", "zh_CN");
        EXPECT_STREQ(KUVLocalized::localizableForKey("后缀"), "后缀");
        // This text differs from its key, so it can only come from the table. A key such as 后缀,
        // whose text equals it, would look the same after a miss, which also returns the key.
        EXPECT_STREQ(KUVLocalized::localizableForKey("取消全选"), "取消");
        EXPECT_STREQ(KUVLocalized::localizableForKey("UPLOAD"), "上传文件");
        EXPECT_STREQ(KUVLocalized::localizableForKey("EPILOGUE"), "");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

TEST(CompiledTablesTest, TraditionalChineseDeviceLaysTheTraditionalTableOver) {
    if (!filledIn(simplifiedChineseRows()) || !filledIn(traditionalChineseRows()))
        GTEST_SKIP() << "the Chinese tables are not filled in yet";
    inFreshProcess([] {
        // LANG gives the code "zh" and so the simplified base; zh_TW at the head of LANGUAGE
        // becomes "zh-Hant-TW" and brings in the traditional overlay.
        useDevice("zh_CN.UTF-8", "zh_TW:zh_CN");
        EXPECT_STREQ(KUVLocalized::localizableForKey("后缀"), "字尾");
        EXPECT_STREQ(KUVLocalized::localizableForKey("取消全选"), "取消全選");
        // The overlay has no text of its own for this key, so the simplified one shows through
        // from the base.
        EXPECT_STREQ(KUVLocalized::localizableForKey("Download"), "下载");
        EXPECT_STREQ(KUVLocalized::localizableForKey("竖屏锁定"), "竖屏锁定");
        EXPECT_TRUE(capturedLogLines().empty());
    });
}

}  // namespace
}  // namespace kuv::catalogue
