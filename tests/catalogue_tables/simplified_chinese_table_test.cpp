/*
 * Checks the Simplified Chinese table, which holds only some of the catalogue's rows. The list of
 * row ranges drives the tests: indexByRow turns it into pairs of a row number and that row's
 * position in simplifiedChineseRows(), and the shared table_checks helpers take the same list.
 * Ranges, expected rows and keys not held describe one layout, so a change to the table's rows has
 * to be made in all of them together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/table_entry.hpp"
#include "chinese_table_support.hpp"

namespace kuv::catalogue {
namespace {

using table_checks::ExpectedRow;
using table_checks::indexByRow;

// Both ends of a range belong to it. The sizes are 38, 36, 155, 23, 9 and 17, which add up to the
// 278 rows demanded below; changing a range means changing that total as well.
const std::vector<table_checks::RowRange> kSimplifiedRanges = {
    {30, 67}, {73, 108}, {110, 264}, {266, 288}, {313, 321}, {494, 510}};

// Rows whose text is not their own key: the "deselect all" button and the
// texts of the web upload page.
const std::set<int> kRowsWithOwnValue = {141, 313, 314, 315, 316, 317, 318, 319, 320, 321,
                                         501, 502, 503, 504, 505, 506, 507, 508, 509, 510};

// The first and last row of every range, and every row whose value is not
// simply its key, with its exact text.
constexpr ExpectedRow kExpectedRows[] = {
    {30, "去底部", "去底部"},
    {67, "企·过期时间:%@", "企·过期时间:%@"},
    {73, "用户输入", "用户输入"},
    {108, "读取证书信息：%@", "读取证书信息：%@"},
    {110, "开始签名：%@", "开始签名：%@"},
    {141, "取消全选", "取消"},
    {264, "新建文件夹", "新建文件夹"},
    {266, "关闭", "关闭"},
    {288, "文件已导入", "文件已导入"},
    {313, "PROLOGUE", "<p>拖动文件到本窗口或者使用 '上传文件&hellip;' 按钮来上传新文件。</p>"},
    {314, "EPILOGUE", ""},
    {315, "FOOTER_FORMAT", "%@ %@"},
    {316, "File", "文件"},
    {317, "Download", "下载"},
    {318, "Cancel", "取消"},
    {319, "Upload Files", "上传文件"},
    {320, "Refresh", "刷新"},
    {321, "Install", "安装"},
    {494, "String", "String"},
    {495, "添加第三方库", "添加第三方库"},
    {496, "Boolean", "Boolean"},
    {497, "Number", "Number"},
    {498, "Dictionary", "Dictionary"},
    {499, "Array", "Array"},
    {500, "修改版本限制最低到 iOS 8.0", "修改版本限制最低到 iOS 8.0"},
    {501, "UPLOAD", "上传文件"},
    {502, "CREATE_FOLDER", "新建文件夹"},
    {503, "REFRESH", "刷新"},
    {504, "CANCEL", "取消"},
    {505, "PLEASE_ENTER_THE_NEME_OF_THE_FOLDER_TO_BE_CREATED", "请输入要创建的文件夹名："},
    {506, "UNTITLED_FOLDER", "未命名文件夹"},
    {507, "CREATE", "创建"},
    {508, "MOVE_ITEM", "移动文件"},
    {509, "PLEASE_ENTER_THE_NEW_LOCATION_FOR_THIS_ITEM", "请输入此文件要移动到的位置："},
    {510, "MOVE", "移动"},
};

// Keys of rows just outside the table's ranges.
constexpr std::string_view kKeysNotHeld[] = {
    "诺克塞官网",          // 1
    "文件被删除",          // 29
    "证书撤销",            // 68
    "修改版本限制为：iOS 10.0",  // 72
    "添加第三方库（dylib,framework,deb）",  // 109
    "新建文件",            // 265
    "应用",                // 289
    "签名证书",            // 312
    "文件路径",            // 322
    "清除数据",            // 493
};

TEST(SimplifiedChineseTable, HoldsExactlyItsRowsInKeyListOrder) {
    table_checks::expectExactRows(simplifiedChineseRows(), kSimplifiedRanges, 278, kExpectedRows, kKeysNotHeld);
}

TEST(SimplifiedChineseTable, EveryOtherValueIsItsKey) {
    const TableRows rows = simplifiedChineseRows();
    for (const auto& [row, at] : indexByRow(kSimplifiedRanges)) {
        const TableEntry& entry = rows[at];
        // Works in both directions: a listed row must differ from its key, and an unlisted row
        // must equal it. Row 141 shortens "取消全选" to "取消" and is listed, while row 494, "String",
        // is its own text and is not.
        EXPECT_EQ(entry.value == entry.key, !kRowsWithOwnValue.contains(row)) << "row " << row;
    }
}

TEST(SimplifiedChineseTable, KeepsPlaceholdersLineFeedsAndBlanks) {
    const std::set<int> rowsWithLineFeeds = {112, 139, 242};
    const std::set<int> rowsEndingInBlank = {36, 55, 164, 227};
    // Row 315 is the footer format: two placeholders its key does not show.
    table_checks::expectTextFeaturesKept(simplifiedChineseRows(), kSimplifiedRanges, rowsWithLineFeeds,
                                         rowsEndingInBlank, {{315, 2}});
}

TEST(SimplifiedChineseTable, GroupNoticeQuotesTheGroupNumber) {
    // Catalogue numbers are not positions here, because the table skips rows. With the ranges
    // stored in order, 229 rows come before row 266, so row 275 stands at index 238.
    const TableEntry& entry = simplifiedChineseRows()[indexByRow(kSimplifiedRanges).at(275)];
    table_checks::expectGroupNumberQuoted(entry);
    EXPECT_EQ(entry.value, entry.key);
}

}  // namespace
}  // namespace kuv::catalogue
