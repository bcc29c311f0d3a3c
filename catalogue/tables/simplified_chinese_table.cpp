#include "catalogue/table_entry.hpp"

namespace kuv::catalogue {
namespace {

// Rows are numbered by their place in the catalogue's key list.
constexpr TableEntry kRows[] = {
    {"", ""},  // placeholder until the table is filled in
};

}  // namespace

TableRows simplifiedChineseRows() { return kRows; }

}  // namespace kuv::catalogue
