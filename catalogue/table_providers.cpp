// The providers of the compiled-in tables. Each call builds a new table of
// views into the table literals; no text is copied.
#include "catalogue/table_entry.hpp"
#include "kuv/catalogue.hpp"

namespace kuv {
namespace {

LanguageTable tableOfRows(catalogue::TableRows rows) { return LanguageTable(rows); }

}  // namespace

LanguageTable KUVLocalized::localizableDic() { return tableOfRows(catalogue::englishRows()); }

LanguageTable KUVLocalized_chinese::localizableDic() {
    return tableOfRows(catalogue::simplifiedChineseRows());
}

LanguageTable KUVLocalized_traditional::localizableDic() {
    return tableOfRows(catalogue::traditionalChineseRows());
}

// Hong Kong has no wording of its own.
LanguageTable KUVLocalized_hk::localizableDic() {
    return tableOfRows(catalogue::traditionalChineseRows());
}

}  // namespace kuv
