// The catalogue set-up: which tables make up the live table, decided from the
// device's language code and its first preferred language.
#pragma once

#include <array>
#include <string_view>

#include "catalogue/platform/locale_settings.hpp"
#include "catalogue/table_registry.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue {

struct LanguageTableMapEntry {
    std::string_view languageCode;
    std::string_view className;
};

// Language code to the name of its table class, in this order. A code
// matches an entry only when equal to it in full.
inline constexpr std::array<LanguageTableMapEntry, 9> kLanguageTableMap = {{
    {"pt-BR", "KUVLocalized_brazil"},
    {"pt", "KUVLocalized_brazil"},
    {"ar", "KUVLocalized_arabic"},
    {"ru", "KUVLocalized_russian"},
    {"fr", "KUVLocalized_french"},
    {"ckb", "KUVLocalized_kurdish"},
    {"vi", "KUVLocalized_vietnamese"},
    {"zh-Hant", "KUVLocalized_traditional"},
    {"zh-HK", "KUVLocalized_hk"},
}};

// The tables that the set-up draws on: the three it names directly and the
// registry of the ones it finds by class name.
struct TableSources {
    LanguageTable (*english)();
    LanguageTable (*simplifiedChinese)();
    LanguageTable (*traditionalChinese)();
    TableRegistry registry;
};

TableSources builtInTableSources();

struct SetUpResult {
    LanguageTable table;
    bool chineseMode = false;
};

SetUpResult setUpLiveTable(const platform::LocaleServices& locale, const TableSources& sources);

// Replaces the tables that the process's set-up draws on. Only has an effect
// before the first lookup; tests use it to stand in for the compiled tables.
void substituteTableSources(const TableSources& sources);

}  // namespace kuv::catalogue
