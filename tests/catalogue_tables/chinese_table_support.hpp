// Helpers shared by the Chinese table checks: list-row bookkeeping, the
// text features (placeholders, line feeds) that every rendering must keep,
// and the checks both tables go through.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/table_entry.hpp"

namespace kuv::catalogue::table_checks {

struct RowRange {
    int first;
    int last;
};

// The literal of a table lists its rows in key-list order, so the N-th entry
// is the N-th row of the table's ranges.
inline std::map<int, std::size_t> indexByRow(const std::vector<RowRange>& ranges) {
    std::map<int, std::size_t> index;
    std::size_t next = 0;
    for (const RowRange& range : ranges) {
        for (int row = range.first; row <= range.last; ++row) index.emplace(row, next++);
    }
    return index;
}

// Every "%..." directive in order ("%@", "%.5f", or a stray "%" as itself).
inline std::vector<std::string> placeholders(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t pos = text.find('%'); pos != std::string_view::npos;
         pos = text.find('%', pos)) {
        std::size_t end = pos + 1;
        while (end < text.size() && (text[end] == '.' || (text[end] >= '0' && text[end] <= '9'))) ++end;
        if (end < text.size()) ++end;
        found.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return found;
}

// Where the line feeds stand, as far as a rendering can keep them: how many,
// and whether the text opens or closes with one.
struct LineFeedShape {
    std::size_t count = 0;
    bool leading = false;
    bool trailing = false;
    bool operator==(const LineFeedShape&) const = default;
};

inline LineFeedShape lineFeedShape(std::string_view text) {
    LineFeedShape shape;
    for (char c : text) shape.count += c == '\n' ? 1 : 0;
    shape.leading = !text.empty() && text.front() == '\n';
    shape.trailing = !text.empty() && text.back() == '\n';
    return shape;
}

inline bool isAsciiOnly(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Splits the community-group row key into its fixed texts around the number.
// Returns the digits, or an empty string when the key has another shape.
inline std::string groupNumberOf(std::string_view text, std::string_view prefix,
                                 std::string_view suffix) {
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) ||
        !text.ends_with(suffix)) {
        return {};
    }
    std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    for (char c : digits) {
        if (c < '0' || c > '9') return {};
    }
    return std::string(digits);
}

struct ExpectedRow {
    int row;
    std::string_view key;
    std::string_view value;
};

// The table holds `size` rows in the order of `ranges`, each key once, the
// expected rows with their exact texts, and none of the keys not held.
inline void expectExactRows(TableRows rows, const std::vector<RowRange>& ranges, std::size_t size,
                            std::span<const ExpectedRow> expectedRows,
                            std::span<const std::string_view> keysNotHeld) {
    const auto index = indexByRow(ranges);
    ASSERT_EQ(rows.size(), size);
    ASSERT_EQ(index.size(), rows.size());

    std::set<std::string_view> keys;
    for (const TableEntry& entry : rows) {
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key " << entry.key;
    }
    for (const ExpectedRow& expected : expectedRows) {
        const TableEntry& entry = rows[index.at(expected.row)];
        EXPECT_EQ(entry.key, expected.key) << "row " << expected.row;
        EXPECT_EQ(entry.value, expected.value) << "row " << expected.row;
    }
    for (std::string_view key : keysNotHeld) EXPECT_FALSE(keys.contains(key)) << key;
}

// Every value uses only "%@" placeholders, as many as its key (or, for the
// rows of `placeholderCounts`, that many), keeps its key's line feeds, and
// ends in a blank exactly in `rowsEndingInBlank`.
inline void expectTextFeaturesKept(TableRows rows, const std::vector<RowRange>& ranges,
                                   const std::set<int>& rowsWithLineFeeds,
                                   const std::set<int>& rowsEndingInBlank,
                                   const std::map<int, std::size_t>& placeholderCounts = {}) {
    for (const auto& [row, at] : indexByRow(ranges)) {
        const TableEntry& entry = rows[at];
        const std::vector<std::string> inValue = placeholders(entry.value);
        for (const std::string& placeholder : inValue) EXPECT_EQ(placeholder, "%@") << "row " << row;
        if (const auto count = placeholderCounts.find(row); count != placeholderCounts.end()) {
            EXPECT_EQ(inValue.size(), count->second);
        } else {
            EXPECT_EQ(inValue, placeholders(entry.key)) << "row " << row;
        }

        EXPECT_EQ(entry.value.find('\n') != std::string_view::npos, rowsWithLineFeeds.contains(row))
            << "row " << row;
        EXPECT_EQ(lineFeedShape(entry.value), lineFeedShape(entry.key)) << "row " << row;
        EXPECT_EQ(entry.value.ends_with(' '), rowsEndingInBlank.contains(row)) << "row " << row;
    }
}

// The group notice row quotes the community group number: returns the number.
inline std::string expectGroupNumberQuoted(const TableEntry& entry) {
    const std::string number = groupNumberOf(entry.key, "已复制QQ群号：", "，请手动加群。");
    EXPECT_EQ(number, kCommunityGroupNumber) << entry.key;
    return number;
}

}  // namespace kuv::catalogue::table_checks
