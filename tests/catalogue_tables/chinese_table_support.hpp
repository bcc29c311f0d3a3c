// Helpers shared by the Chinese table checks: list-row bookkeeping and the
// text features (placeholders, line feeds) that every rendering must keep.
#pragma once

#include <cstddef>
#include <map>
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

}  // namespace kuv::catalogue::table_checks
