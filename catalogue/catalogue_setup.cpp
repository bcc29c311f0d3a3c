/*
 * Builds the table that lookups later read, by laying whole tables over one another. The language
 * code picks the base: simplified Chinese for codes that begin with "zh", English for the rest. A
 * Chinese base may then take the traditional table on top, and a class name found for the code in
 * kLanguageTableMap may add one last layer from the registry. A later layer replaces texts key by
 * key, so a key it lacks keeps the text from below. The tables and the locale both come in as
 * function pointers, so the same steps run on substituted ones.
 */
#include "catalogue/catalogue_setup.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kuv::catalogue {
namespace {

// Later entries win, as in a merge.
void layOver(LanguageTable& base, const LanguageTable& overlay) {
    // The overlay may be a temporary: the base takes over views of the key and text, not
    // references into the overlay's own entries. The literals behind the views have to outlive the
    // base.
    for (const auto& [key, text] : overlay) base.insert_or_assign(key, text);
}

// Takes the first entry equal to the whole code, so "pt" finds KUVLocalized_brazil while "pt-PT"
// finds nothing. An empty result means that no further table is laid over the base.
std::string_view tableClassForLanguage(std::string_view languageCode) {
    for (const LanguageTableMapEntry& entry : kLanguageTableMap)
        if (entry.languageCode == languageCode) return entry.className;
    // The view returned above points into kLanguageTableMap, which has static storage, so it
    // outlives the call.
    return {};
}

// Decides by the first preferred language alone; later ones are not looked at. The search is
// case-sensitive and finds the mark anywhere in the tag: "zh-Hant-TW" and "zh-HK" count as
// traditional, "zh-Hans-CN" does not.
bool namesTraditionalScript(const std::vector<std::string>& preferredLanguages) {
    // front() on an empty vector is undefined, and the list is empty when the messages locale is
    // C.
    if (preferredLanguages.empty()) return false;
    const std::string& first = preferredLanguages.front();
    return first.find("HK") != std::string::npos || first.find("Hant") != std::string::npos;
}

}  // namespace

TableSources builtInTableSources() {
    // The order follows the fields of TableSources. The first three have the same type, so
    // swapping two would still compile and give the wrong base.
    return {&KUVLocalized::localizableDic, &KUVLocalized_chinese::localizableDic,
            &KUVLocalized_traditional::localizableDic, builtInTableProviders()};
}

// For the code "zh" with "zh-Hant-TW" preferred first, the result is the simplified table with the
// traditional one over it, and chineseMode set. For "ru" it is the English table, plus the Russian
// one if the registry has a provider for KUVLocalized_russian.
SetUpResult setUpLiveTable(const platform::LocaleServices& locale, const TableSources& sources) {
    // No code, as under the C locale, is treated as "en". That code has no entry in the map, so
    // the English base stays as it is.
    const std::string languageCode = locale.languageCode().value_or("en");
    SetUpResult result;
    if (languageCode.starts_with("zh")) {
        result.chineseMode = true;
        result.table = sources.simplifiedChinese();
        // The traditional table is an overlay and not a base of its own, so a key that it lacks
        // still gets simplified Chinese text instead of a miss.
        if (namesTraditionalScript(locale.preferredLanguages()))
            layOver(result.table, sources.traditionalChinese());
    } else {
        result.table = sources.english();
    }
    // This step also runs for Chinese codes, after the traditional overlay, so that a full code
    // such as "zh-HK" gets its own table on top of both.
    const std::string_view className = tableClassForLanguage(languageCode);
    if (!className.empty()) {
        // The map may name a class that the registry does not hold, as it depends on the build.
        // The null result then leaves the base table unchanged.
        if (const TableProvider* provider = findTableProvider(sources.registry, className))
            layOver(result.table, provider->localizableDic());
    }
    return result;
}

}  // namespace kuv::catalogue
