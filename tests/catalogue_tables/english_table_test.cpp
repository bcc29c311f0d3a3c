// Data-driven checks of the English base table: its size, key order at the
// rows whose text is fixed, placeholders, line feeds, blanks at the ends and
// the community group row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/table_entry.hpp"

namespace {

using kuv::catalogue::englishRows;
using kuv::catalogue::TableEntry;

// The tests that look rows up by number assert this size first with ASSERT_EQ, which ends the test
// on a mismatch. That matters because row() indexes without a bounds check, so a shorter table
// would otherwise be read past its end.
constexpr std::size_t kRowCount = 493;
// The one row exempt from the placeholder comparison: its key names no conversion while its value
// holds two.
constexpr int kFooterFormatRow = 315;

// Row numbers count from 1, as in the catalogue's key list.
const TableEntry& row(int number) { return englishRows()[static_cast<std::size_t>(number - 1)]; }

// Tests every row and returns the matching row numbers as a set, so a caller can compare with an
// exact expected set. A missing row and an extra row then both fail, and the failure prints the
// two sets. It walks whatever size the table has, so its callers need no size check first.
template <typename Predicate>
std::set<int> rowsWhere(Predicate predicate) {
    std::set<int> rows;
    for (std::size_t i = 0; i < englishRows().size(); ++i) {
        // Index 0 is row 1, so 1 is added to match the numbering that row() takes.
        if (predicate(englishRows()[i])) rows.insert(static_cast<int>(i + 1));
    }
    return rows;
}

// Every conversion in order: "%@", "%.5f", or "%" plus the next character
// for anything else, so a stray or mistyped conversion shows as a mismatch.
std::vector<std::string> conversions(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("%@")) {
            found.emplace_back("%@");
            // Steps over the "@"; the loop's own increment then moves to the character after it.
            i += 1;
        } else if (rest.starts_with("%.5f")) {
            found.emplace_back("%.5f");
            // "%.5f" is four characters: three are skipped here and the fourth by the loop's
            // increment.
            i += 3;
        } else {
            // substr stops at the end of the text, so a lone "%" in last place yields "%" instead
            // of failing. The index is not moved here, so the character after the "%" is looked at
            // again: "%d" yields "%d", while "%%" yields "%%" and then a second entry that starts
            // at the second "%".
            found.emplace_back(rest.substr(0, 2));
        }
    }
    return found;
}

// Code points of a UTF-8 text; a malformed sequence yields U+FFFD and ends
// the scan, which the callers treat as a failure.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        // The cast is needed where char is signed: a byte such as 0xEF would be negative there and
        // pass the "< 0x80" test as if it were ASCII.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the sequence length. A continuation byte
        // (10xxxxxx) or a byte from 0xF8 up fits none of the patterns and gives 0, which the next
        // check turns into U+FFFD.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                   : (lead >> 3) == 0x1E ? 4 : 0;
        // The second condition catches a sequence cut off by the end of the text, before the loop
        // below would read past it.
        if (length == 0 || i + length > text.size()) {
            points.push_back(U'\uFFFD');
            break;
        }
        // The shifted mask keeps just the payload bits of the first byte: 0x1F for two bytes, 0x0F
        // for three, 0x07 for four. For "？" (EF BC 9F), 0xEF gives 0xF, then 0xBC makes it 0x3FC
        // and 0x9F makes it 0xFF1F.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// The set holds views of the keys, not copies, and insert() reports false in its second member
// when the key is already there. A duplicate is reported by its text, and the loop goes on to find
// further ones.
TEST(EnglishTable, HoldsEachBaseKeyOnce) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    std::unordered_set<std::string_view> keys;
    for (const TableEntry& entry : englishRows()) {
        EXPECT_FALSE(entry.key.empty());
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key: " << entry.key;
    }
}

// One expected row, with its number counted from 1. The key is stored beside the value so that an
// inserted or removed row shows up as a key mismatch at that number, not just as a wrong
// translation.
struct FixedRow {
    int number;
    std::string_view key;
    std::string_view value;
};

// Rows whose text is fixed outright, and rows that other language tables show
// unchanged from English (their product and service names, short labels).
constexpr FixedRow kFixedRows[] = {
    {9, "开启文件访问", "Supports Document Browser"},
    {11, "移除应用跳转", "Removed URLScheme"},
    {13, "deb解压失败:%@", "Deb unzip failed:%@"},
    {14, "开始解压deb：%@", "Start unzipping deb: %@"},
    {37, "读取证书信息失败：%@", "Failed to read certificate information: %@"},
    {38, "打包失败：%@", "Packaging failed: %@ "},
    {53, "重新签名", "Re-sign"},
    {54, "0.75X", "0.75X"},
    {60, "多开签名：%@", "Signature Multi-Open: %@"},
    {63, "修改动态库", "Modify Dynamic Library"},
    {67, "企·过期时间:%@", "CO·Expiration: %@ "},
    {72, "修改版本限制为：iOS 10.0", "Set MinimumOSVersion:iOS 10.0"},
    {108, "读取证书信息：%@", "Read certificate information: %@ "},
    {110, "开始签名：%@", "Start signing: %@ "},
    {112, "\n尝试安装：%@ \n", "\nTry to install: %@ \n"},
    {132, "企", "CO"},
    {139, "\n%@ 下载完成，正在安装\n", "\n%@ Download complete, installing\n"},
    {146, "复制文件：%@", "Copy file: %@ "},
    {155, "软件源", "App Source"},
    {158, "1.5X", "1.5X"},
    {160, "打包成功：%@", "Packed successfully: %@ "},
    {166, "2.0X", "2.0X"},
    {171, "签名", "Signature"},
    {173, "Begin %@，Count %@", "Begin %@，Count %@"},
    {175, "Bundle Identifier", "Bundle Identifier"},
    {178, "修改App名字：%@", "Modify App Name: %@ "},
    {179, "导入应用库", "Import App Library"},
    {182, "蓝奏云", "LanZouCloud"},
    {186, "证书管理", "Certificate Management"},
    {193, "过期时间:%@", "Expiration: %@"},
    {235, "复制文件失败：%@", "Failed to copy file: %@"},
    {237, "开始打包：%@", "Start packaging: %@"},
    {241, "修改BundleIdentifier：%@", "Modify BundleIdentifier：%@"},
    {242,
     "\n%@ 下载完成，正在安装，可以返回桌面查看安装进度。",
     "\n"
     "%@ The download is complete and the installation is in progress. "
     "You can return to the desktop to view the installation progress."},
    {247, "初始化Bundle：%@ 失败", "Initialize Bundle: %@ failed"},
    {252, "属性编辑器", "Plist Editor"},
    {253, "请导入描述文件", "Please import the mobileprovision file"},
    {258, "移除设备限制", "Remove UISupportedDevices"},
    {267, "1.0X", "1.0X"},
    {268, "多开", "Multi-Open"},
    {272, "修改Version：%@", "Modify Version：%@"},
    {278, "已存在 %@,是否覆盖?", "%@ already exists, do you want to overwrite it?"},
    {290, "正在安装中\n请勿锁屏或者切换应用", "Installing \n Do not lock the screen or switch apps"},
    {291, "安装地址 - %@", "Install address - %@"},
    {293, "GitHub", "GitHub"},
    {300, "来源：%@ %@", "Source: %@ %@"},
    {313,
     "PROLOGUE",
     "<p>Drag &amp; drop files on this window or use the 'Upload Files&hellip;' button to upload new files.</p>"},
    {314, "EPILOGUE", ""},
    {315, "FOOTER_FORMAT", "%@ %@"},
    {316, "File", "File"},
    {317, "Download", "Download"},
    {318, "Cancel", "Cancel"},
    {319, "Upload Files", "Upload Files"},
    {320, "Refresh", "Refresh"},
    {321, "Install", "Install"},
    {331, "移除:%@", "remove:%@"},
    {335, "证书", "Cert"},
    {351, "尝试安装：%@", "Try to install: %@"},
    {368, "正在复制%@个文件", "Copying %@ files"},
    {376, "%@项", "%@ Item"},
    {382, "永久安装", "Troll Install"},
    {384, "注销", "Respring"},
    {400,
     "手机设置的存储空间计算的有问题，有时候会有缓存。\n"
     "诺克塞首页文件列表存储的位置即Documents,想清除占用空间的话，进入文件列表删除文件即可。\n"
     "Library内的文件是系统自动生成，与一些必要信息存储，不会占用太多空间，不用理会。",
     "There is a problem with the storage space calculation of the phone Settings, "
     "sometimes there is a cache. \n"
     " Noxl files is stored in Documents. "
     "If you want to clear the space, you can enter the file list and delete the file. \n"
     "Library files are automatically generated by the system, with some necessary information stored, "
     "do not take up too much space, ignore."},
    {423,
     "修改为\"User\"状态后，可能无法打开应用。但是会在系统设置中显示该应用，可以用来修改配置。"
     "也可以修复iTunes的文件分享。如果应用无法打开，需将该应用修改为\"System\"状态才能打开！",
     "Switching this app to a \"User\" registration will make it unlaunchable after the next respring. \n"
     "The purpose of this option is to make the app temporarily show up in settings, "
     "so you can adjust the settings and then switch it back to a \"System\" registration. "
     "Additionally, the \"User\" registration state is also useful to temporarily fix iTunes file sharing.\n"
     "When you're done making the changes you need and want the app to become launchable again, "
     "you will need to switch it back to \"System\" state."},
    {425, "修改为\"%@\"", "Switching to \"%@\""},
    {426,
     "[%@]个文件%@成功，此位置已经存在名称为“%@”的文件",
     "[%@] files have been successfully %@ and a file named '%@' already exists in this location"},
    {429,
     "[%@]个文件%@成功，当前目录已存在%@个相同名称的文件",
     "[%@] files have been successfully %@, %@ files with the same name already exist in this location"},
    {443, "插件", "Dylib"},
    {450, "确定要删除 %@？", "Sure you want to delete %@?"},
    {466, "经纬度:%.5f,%.5f", "%.5f,%.5f"},
    {485, "%@已保存到文件列表。", "%@ saved to file list."},
    // Shown unchanged by other language tables.
    {1, "诺克塞官网", "Noxel Website"},
    {5, "前缀", "Prefix"},
    {12, "桌面图标", "Logo"},
    {47, "加入QQ交流群", "Join QQ Group "},
    {69, "证书有效", "Good"},
    {106, "相册", "Album"},
    {107, "文件", "File"},
    {114, "确定", "OK"},
    {150, "诺克塞", "Noxel"},
    {153, "倍数", "Multiple"},
    {168, "版本号", "Version"},
    {208, "网址", "URL"},
    {224, "种类", "Type"},
    {274, "诺克塞源", "Noxel Source"},
    {292, "码云Gitee", "Gitee"},
    {324, "WiFi传输", "WiFi"},
    {462, "修改定位", "Fake Location"},
};

TEST(EnglishTable, FixedRowsHoldTheirExactText) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    for (const FixedRow& fixed : kFixedRows) {
        // The comparisons below do not mention the row, so the trace adds its number to any
        // failure message.
        SCOPED_TRACE(fixed.number);
        EXPECT_EQ(row(fixed.number).key, fixed.key);
        EXPECT_EQ(row(fixed.number).value, fixed.value);
    }
}

TEST(EnglishTable, CommunityGroupRowCarriesTheConfiguredNumber) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    // The number comes from a macro set outside this code and must expand to a string. Key and
    // value are both rebuilt from it, so changing the configured number needs no edit here.
    const std::string number = KUV_COMMUNITY_GROUP_NUMBER;
    // An empty number has to stop the test here, because the digit check below passes on an empty
    // string: there is no character in it that is not a digit.
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(row(275).key, "已复制QQ群号：" + number + "，请手动加群。");
    EXPECT_EQ(row(275).value, "The QQ group number has been copied: " + number);
}

// Compares kind, count and order of the conversions, since format arguments are matched by
// position. Row 429 gives three "%@" on both sides, and row 466 gives "%.5f" twice on both sides.
// A dropped, added or mistyped conversion makes the two lists differ.
TEST(EnglishTable, ValuesKeepTheirKeysPlaceholdersInOrder) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    for (int number = 1; number <= static_cast<int>(kRowCount); ++number) {
        SCOPED_TRACE(number);
        const TableEntry& entry = row(number);
        if (number == kFooterFormatRow) {
            // The upload page's footer takes two texts although its key names none.
            EXPECT_EQ(entry.key, "FOOTER_FORMAT");
            // The key is checked to have no conversions as well, so the exemption stops holding
            // once the key gains one.
            EXPECT_EQ(conversions(entry.key), std::vector<std::string>{});
            EXPECT_EQ(conversions(entry.value), (std::vector<std::string>{"%@", "%@"}));
        } else {
            EXPECT_EQ(conversions(entry.value), conversions(entry.key));
        }
    }
}

TEST(EnglishTable, LineFeedsStandInSixValuesOnly) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    // Row number to the count of line feeds in its value. Row 112 has one at each end and so
    // counts 2. A new line feed in any other row fails the test until it is entered here.
    const std::map<int, std::size_t> lineFeeds = {{112, 2}, {139, 2}, {242, 1}, {290, 1}, {400, 2}, {423, 2}};
    for (int number = 1; number <= static_cast<int>(kRowCount); ++number) {
        // The map is const, so operator[] is not available, and at() throws for an absent row;
        // hence the contains() test first, with 0 for the rows not listed.
        const auto expected = lineFeeds.contains(number) ? lineFeeds.at(number) : 0;
        EXPECT_EQ(std::count(row(number).value.begin(), row(number).value.end(), '\n'), expected)
            << "row " << number;
    }
    // Row 423 breaks its text into lines that its key runs together.
    EXPECT_EQ(row(423).key.find('\n'), std::string_view::npos);
}

TEST(EnglishTable, OnlyEnglishKeysAreTheirOwnText) {
    // Row 173 belongs here although it holds a full-width comma, because its value repeats the key
    // exactly. An untranslated row that slips into the table shows up as an extra number in the
    // result.
    const std::set<int> expected = {54, 158, 166, 173, 175, 267, 293, 316, 317, 318, 319, 320, 321};
    EXPECT_EQ(rowsWhere([](const TableEntry& e) { return e.key == e.value; }), expected);
    EXPECT_EQ(rowsWhere([](const TableEntry& e) { return e.value.empty(); }), std::set<int>{314});
}

TEST(EnglishTable, BlanksAtTheEndsStandExactlyWhereExpected) {
    const std::set<int> endInBlank = {31,  32,  36,  38,  47,  55,  61,  67,  76,  85,  89,  90,  91,  108, 110,
                                      115, 131, 135, 146, 160, 163, 164, 176, 178, 183, 194, 205, 210, 227};
    // Only a space as the very last character counts. Row 38, "Packaging failed: %@ ", is listed,
    // while row 112 ends in a space followed by a line feed and is not.
    EXPECT_EQ(rowsWhere([](const TableEntry& e) { return e.value.ends_with(' '); }), endInBlank);
    EXPECT_EQ(rowsWhere([](const TableEntry& e) { return e.value.starts_with(' '); }), std::set<int>{356});
}

TEST(EnglishTable, ValuesAreEnglishText) {
    ASSERT_EQ(englishRows().size(), kRowCount);
    // No Chinese character is left untranslated, and no no-break space hides in a value.
    for (int number = 1; number <= static_cast<int>(kRowCount); ++number) {
        for (const char32_t point : codePoints(row(number).value)) {
            // U+FFFD shares this flag so that malformed UTF-8 fails too. Full-width marks such as
            // "？" (U+FF1F) and "《" (U+300A) lie outside the range and pass, which the check of
            // kept marks below relies on.
            const bool chinese = (point >= 0x3400 && point <= 0x9FFF) || point == 0xFFFD;
            EXPECT_FALSE(chinese || point == 0x00A0) << "row " << number << " holds U+" << std::hex
                                                     << static_cast<std::uint32_t>(point);
        }
    }
    // Full-width marks that the values keep from their keys.
    const std::vector<std::pair<int, std::string_view>> keptMarks = {
        {25, "？"}, {79, "《"}, {79, "》"}, {109, "（"}, {109, "）"}};
    // The list is made of pairs and not a map because rows 79 and 109 each appear twice, once for
    // the opening and once for the closing mark.
    for (const auto& [number, mark] : keptMarks) {
        EXPECT_NE(row(number).value.find(mark), std::string_view::npos) << "row " << number << " lacks " << mark;
    }
    // Texts that begin in lower case, as other tables copy them.
    for (const int number : {130, 301, 302, 307, 308, 330, 331, 427, 464, 465}) {
        // Must come before the next line, which reads the first character.
        ASSERT_FALSE(row(number).value.empty());
        EXPECT_TRUE(row(number).value[0] >= 'a' && row(number).value[0] <= 'z') << "row " << number;
    }
}

}  // namespace
