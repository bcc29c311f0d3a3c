/*
 * Checks the Traditional Chinese table on several levels: which rows it holds, exact texts,
 * placeholders and blanks, recurring terms, and single characters. As the table skips catalogue
 * rows, the tests reach an entry through indexByRow, which pairs each row number in
 * kTraditionalRanges with a position in traditionalChineseRows(). The term test works on the
 * Simplified key and looks for the matching wording in the value, while the character test looks
 * at the value alone and asks iconv whether Big5 can write it. A new wording may therefore need an
 * entry in the expected rows, in the term list or in both.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <map>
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

// Both ends count, so the sizes are 312, 6, 4, 3, 8 and 2, which add up to the 335 rows the first
// test demands.
const std::vector<table_checks::RowRange> kTraditionalRanges = {
    {1, 312}, {324, 329}, {333, 336}, {339, 341}, {343, 350}, {356, 357}};

// The first and last row of every range, the rows whose wording is fixed,
// and rows that carry a term's exception or a service name.
constexpr ExpectedRow kExpectedRows[] = {
    {1, "诺克塞官网", "諾克塞官網"},
    {2, "签名默认配置", "簽名預設配置"},
    {6, "后缀", "字尾"},
    {12, "桌面图标", "桌面圖示"},
    {16, "查找dylib", "查詢 dylib"},
    {17, "未找到dylib", "未找到 dylib"},
    {24, "导入文件", "匯入檔案"},
    {55, "名称: ", "名稱:"},
    {133, "自定义信息插入 info.plist", "自訂訊息插入 info.plist"},
    {141, "取消全选", "取消全選"},
    {143, "证书密码", "證書密碼"},
    {150, "诺克塞", "諾克塞"},
    {161, "添加源", "新增軟體源"},
    {167, "创建", "新建"},
    {173, "Begin %@，Count %@", "開始 %@，數量 %@"},
    {175, "Bundle Identifier", "Bundle 識別碼"},
    {182, "蓝奏云", "藍奏云"},
    {199, "登录", "登錄"},
    {209, "已导入描述文件", "已匯入描述檔案"},
    {213, "请输入软件源地址", "請輸入軟體源網址"},
    {245, "请输入文件夹名字", "請輸入資料夾名字"},
    {292, "码云Gitee", "碼云Gitee"},
    {312, "签名证书", "簽名證書"},
    {324, "WiFi传输", "WiFi傳輸"},
    {329, "本机开启个人热点，另一个端连接本机热点。即可实现同一个WiFi网络进行数据传输",
     "本機開啟個人熱點，另一個端連接本機熱點。即可實現同一個WiFi網路進行數據傳輸"},
    {333, "安装设置", "安裝設定"},
    {336, "时间戳", "時間標記"},
    {339, "动态库注入设置", "動態庫注入設置"},
    {341, "注入目录", "注入目錄"},
    {343, "压缩级别", "壓縮級別"},
    {350, "大小", "大小"},
    {356, "（不支持iOS16+）", "（不支援iOS16+）"},
    {357, "本地（iOS13+）", "本地（iOS13+）"},
};

// Keys of rows just outside the table's ranges, and rows only the
// Simplified table holds.
constexpr std::string_view kKeysNotHeld[] = {
    "PROLOGUE",      // 313
    "Install",       // 321
    "文件路径",      // 322
    "已签名应用",    // 323
    "移除dylibs",    // 330
    "打包文件名",    // 332
    "例如: AppDemo", // 337
    "证书名字",      // 338
    "批量签名",      // 342
    "尝试安装：%@",  // 351
    "竖屏锁定",      // 358
    "清除数据",      // 493
    "String",        // 494
    "UPLOAD",        // 501
};

// Texts whose characters are the same in both scripts, kept as their keys.
const std::set<int> kRowsEqualToKey = {30,  32,  34,  36,  39,  41,  47,  54,  62,  87,  104,
                                       116, 132, 136, 158, 160, 166, 178, 185, 200, 241, 261,
                                       267, 271, 272, 273, 277, 293, 348, 349, 350, 357};

TEST(TraditionalChineseTable, HoldsExactlyItsRowsInKeyListOrder) {
    table_checks::expectExactRows(traditionalChineseRows(), kTraditionalRanges, 335, kExpectedRows, kKeysNotHeld);
}

// Only texts that read the same in both scripts may stay as they are, and
// only the speed labels and "GitHub" stay English.
TEST(TraditionalChineseTable, RendersEveryKeyExceptSharedForms) {
    const TableRows rows = traditionalChineseRows();
    // These five rows are also in kRowsEqualToKey, since an English label stays equal to its key.
    // Row 175 is not among them: "Bundle 識別碼" keeps one English word but is no longer pure ASCII.
    const std::set<int> englishRows = {54, 158, 166, 267, 293};
    for (const auto& [row, at] : indexByRow(kTraditionalRanges)) {
        const TableEntry& entry = rows[at];
        // Fails both when a row outside the list was left untranslated and when a listed row no
        // longer equals its key, so the list has to follow every such change.
        EXPECT_EQ(entry.value == entry.key, kRowsEqualToKey.contains(row)) << "row " << row;
        EXPECT_EQ(table_checks::isAsciiOnly(entry.value), englishRows.contains(row)) << "row " << row;
    }
}

TEST(TraditionalChineseTable, KeepsPlaceholdersLineFeedsAndBlanks) {
    // Row 290 is listed here but not in the Simplified test, whose ranges leave that row out.
    const std::set<int> rowsWithLineFeeds = {112, 139, 242, 290};
    // Row 55 is absent because its rendering "名稱:" drops the blank that ends the key "名称: ".
    const std::set<int> rowsEndingInBlank = {36, 164, 227};
    table_checks::expectTextFeaturesKept(traditionalChineseRows(), kTraditionalRanges, rowsWithLineFeeds,
                                         rowsEndingInBlank);
}

TEST(TraditionalChineseTable, GroupNoticeKeepsTheNumberAndDropsTheFullStop) {
    const TableEntry& entry = traditionalChineseRows()[indexByRow(kTraditionalRanges).at(275)];
    const std::string number = table_checks::expectGroupNumberQuoted(entry);
    EXPECT_EQ(entry.value, "已複製QQ群號：" + number + "，請手動加群");
}

// Recurring terms and their fixed renderings. Longer terms are matched
// first, so "文件夹" is not also taken for "文件".
struct Term {
    std::string_view simplified;
    std::string_view traditional;
    // Keyed by row number: in that row the given wording replaces the usual one, as in row 167,
    // where "创建" must read "新建" and not "建立".
    std::map<int, std::string_view> exceptions;
};

// The order is part of the check. A term has to stand before any shorter term it contains, so
// "文件名字" comes before "文件名", and that before "文件". A new term goes in by the same rule.
const std::vector<Term> kTerms = {
    {"文件名字", "檔案名稱", {}},
    {"文件名称", "檔案名稱", {}},
    {"描述文件", "描述檔案", {}},
    {"时间戳", "時間標記", {}},
    {"剪切板", "剪貼簿", {}},
    {"剪切版", "剪貼簿", {}},
    {"重命名", "重新命名", {}},
    {"服务器", "伺服器", {}},
    {"二维码", "二維碼", {}},
    {"动态库", "動態庫", {}},
    {"诺克塞", "諾克塞", {}},
    {"蓝奏云", "藍奏云", {}},
    {"文件名", "檔名", {{334, "檔案名稱"}}},
    {"文件夹", "資料夾", {}},
    {"码云", "碼云", {}},
    {"文件", "檔案", {{191, "檔名"}}},
    {"软件", "軟體", {}},
    {"默认", "預設", {}},
    {"设置", "設定", {{339, "設置"}}},
    {"导入", "匯入", {}},
    {"添加", "新增", {}},
    {"图标", "圖示", {}},
    {"查看", "檢視", {}},
    {"支持", "支援", {}},
    {"保存", "儲存", {}},
    {"账号", "帳號", {}},
    {"创建", "建立", {{167, "新建"}}},
    {"设备", "裝置", {}},
    {"当前", "目前", {}},
    {"权限", "許可權", {}},
    {"前缀", "字首", {}},
    {"后缀", "字尾", {}},
    {"剪切", "剪下", {}},
    {"粘贴", "貼上", {}},
    {"缓存", "快取", {}},
    {"用户", "使用者", {}},
    {"字体", "字型", {}},
    {"后台", "背景", {}},
    {"运行", "執行", {}},
    {"文本", "文字", {}},
    {"相册", "相簿", {}},
    {"加载", "載入", {}},
    {"程序", "程式", {}},
    {"网络", "網路", {}},
    {"信息", "資訊", {{133, "訊息"}}},
    {"组件", "元件", {}},
    {"点击", "點選", {}},
    {"锁屏", "鎖定螢幕", {}},
    {"扫描", "掃瞄", {}},
    {"证书", "證書", {}},
    {"签名", "簽名", {}},
    {"安装", "安裝", {}},
    {"下载", "下載", {}},
    {"上传", "上傳", {}},
    {"删除", "刪除", {}},
    {"应用", "應用", {}},
    {"复制", "複製", {}},
    {"压缩", "壓縮", {}},
    {"登录", "登錄", {}},
    {"数据", "數據", {}},
    {"解压", "解壓", {}},
    {"获取", "獲取", {}},
    {"打开", "打開", {}},
    {"插件", "插件", {}},
    {"地址", "地址", {{213, "網址"}}},
};

TEST(TraditionalChineseTable, RendersRecurringTermsConsistently) {
    const TableRows rows = traditionalChineseRows();
    for (const auto& [row, at] : indexByRow(kTraditionalRanges)) {
        const TableEntry& entry = rows[at];
        // Row 245 shows why this copy is needed. Its key "请输入文件夹名字" first matches "文件夹", which
        // asks for "資料夾" and is then blanked out. Without that, "文件" would match as well and ask
        // for "檔案", which the value rightly lacks.
        std::string rest(entry.key);  // the key with terms already accounted for blanked out
        for (const Term& term : kTerms) {
            if (rest.find(term.simplified) == std::string::npos) continue;
            const auto exception = term.exceptions.find(row);
            const std::string_view wanted =
                exception != term.exceptions.end() ? exception->second : term.traditional;
            // Asks only that the wording occurs somewhere in the value, not how often or where, so
            // a term that the key repeats is satisfied by one occurrence.
            EXPECT_NE(entry.value.find(wanted), std::string_view::npos)
                << "row " << row << ": " << term.simplified << " should read " << wanted;
            for (std::size_t pos; (pos = rest.find(term.simplified)) != std::string::npos;) {
                // The filler byte occurs in no term, so the loop comes to an end. It also keeps
                // the characters on either side apart; plain erasing could join them into a term
                // the key never had.
                rest.replace(pos, term.simplified.size(), "\x01");
            }
        }
    }
}

// One character of UTF-8 text at a time; the tables hold valid UTF-8.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        // The first byte alone decides the length, which is enough for valid text: "设" starts with
        // 0xE8 and so takes three bytes.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(pos, length));
        pos += length;
    }
    return out;
}

bool isHanCharacter(std::string_view character) {
    // U+3400..U+9FFF and U+F900..U+FAFF in UTF-8, plus the supplementary planes.
    if (character.size() == 4) return true;
    if (character.size() != 3) return false;
    const std::string_view text = character;
    // UTF-8 bytes sort in the same order as their code points, and string_view compares bytes as
    // unsigned, so a text comparison does for a range check. "，" (EF BC 8C) sorts after U+FAFF (EF
    // AB BF) and is therefore not taken for a Han character.
    return (text >= "\u3400" && text <= "\u9FFF") || (text >= "\uF900" && text <= "\uFAFF");
}

// Whether glibc's converter can write the character in the given charset.
class Charset {
public:
    // iconv_open takes the target charset first and the source second. It reports failure as
    // (iconv_t)-1 and not as a null pointer, which is what valid() compares with.
    explicit Charset(const char* name) : handle_(iconv_open(name, "UTF-8")) {}
    ~Charset() {
        if (valid()) iconv_close(handle_);
    }
    // Each object owns its handle; a copy would make two destructors close the same one.
    Charset(const Charset&) = delete;
    Charset& operator=(const Charset&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    bool encodes(std::string_view character) {
        // Puts the converter back into its initial state, so that a character refused in an
        // earlier call cannot affect this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // iconv wants a pointer to writable char, so the character is copied out of the view.
        std::string input(character);
        char output[16];
        char* in = input.data();
        char* out = output;
        std::size_t inLeft = input.size();
        std::size_t outLeft = sizeof output;
        // A character the charset lacks makes iconv return (size_t)-1. The check on the remaining
        // input also demands that every byte was consumed.
        return iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
               inLeft == 0;
    }

private:
    iconv_t handle_;
};

TEST(TraditionalChineseTable, WritesTraditionalCharactersOnly) {
    Charset big5("BIG5");
    Charset gb2312("GB2312");
    ASSERT_TRUE(big5.valid() && gb2312.valid()) << "glibc charset converters missing";
    // Without this, a Big5 converter that accepted everything would let the loop below pass on any
    // text. GB2312 serves only this comparison.
    ASSERT_TRUE(gb2312.encodes("设") && !big5.encodes("设"));  // the converters tell the scripts apart

    const TableRows rows = traditionalChineseRows();
    for (const auto& [row, at] : indexByRow(kTraditionalRanges)) {
        const std::string_view value = rows[at].value;
        for (std::string_view character : characters(value)) {
            if (!isHanCharacter(character)) continue;
            EXPECT_TRUE(big5.encodes(character)) << "row " << row << ": " << character;
        }
        // "云" is a Simplified form too, kept only inside the service names.
        std::string rest(value);
        // Big5 can write "云" as well, so the loop above does not notice it. Both names are cut out
        // first, and any "云" left over fails. Erasing is enough here, because joining the
        // neighbours cannot create a single character that was not there.
        for (std::string_view name : {"藍奏云", "碼云"}) {
            for (std::size_t pos; (pos = rest.find(name)) != std::string::npos;) rest.erase(pos, name.size());
        }
        EXPECT_EQ(rest.find("云"), std::string::npos) << "row " << row;
    }
}

}  // namespace
}  // namespace kuv::catalogue
