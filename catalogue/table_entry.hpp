// One row of a compiled-in language table: a text key and its text, both
// UTF-8 literals with static storage, so tables can be viewed without copying.
#pragma once

#include <span>
#include <string_view>

namespace kuv::catalogue {

struct TableEntry {
    std::string_view key;
    std::string_view value;
};

using TableRows = std::span<const TableEntry>;

// The community group number is a build setting; every table row that quotes
// it is spliced together from literals around this macro.
#ifndef KUV_COMMUNITY_GROUP_NUMBER
#define KUV_COMMUNITY_GROUP_NUMBER "763480157"
#endif
inline constexpr std::string_view kCommunityGroupNumber = KUV_COMMUNITY_GROUP_NUMBER;

// The rows of each compiled-in table, in the order of its literal.
TableRows englishRows();
TableRows simplifiedChineseRows();
TableRows traditionalChineseRows();  // also the Hong Kong table

}  // namespace kuv::catalogue
