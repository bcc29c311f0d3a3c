/*
 * Turns the POSIX locale variables into the two answers that the catalogue set-up asks for: a bare
 * language code and an ordered list of language tags. The environment is first copied into a
 * LocaleEnvironment, and the parsing functions then work on that copy or on plain strings, so they
 * can be tried without touching the process. Both answers start from the same messages locale, so
 * a C locale yields neither a code nor a list. The set-up reaches them through two replaceable
 * function pointers, which at first lead to the process's own environment.
 */
#include "catalogue/platform/locale_settings.hpp"

#include <array>
#include <atomic>
#include <cstdlib>

namespace kuv::catalogue::platform {
namespace {

// getenv returns null for an unset variable, and a std::string must not be built from null. The
// copy also keeps the value independent of later changes to the environment.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::optional<std::string> processLanguageCode() {
    // messagesLocale returns a view into the temporary environment. That temporary lives until the
    // end of this full expression, and languageCodeOfLocale returns a string of its own, so
    // nothing dangles. Keeping the view in a variable for a later statement would break this.
    return languageCodeOfLocale(messagesLocale(LocaleEnvironment::fromProcess()));
}

std::vector<std::string> processPreferredLanguages() {
    // Reads the environment anew on each call, so a change made before the set-up is still seen.
    return preferredLanguagesOf(LocaleEnvironment::fromProcess());
}

// The locale name without ".charset" and "@modifier".
std::string_view withoutCharsetAndModifier(std::string_view locale) {
    // Cuts at whichever mark comes first, so "sr_RS.UTF-8@latin" and "sr_RS@latin" both give
    // "sr_RS". Without a mark, find_first_of gives npos and the whole name is kept.
    return locale.substr(0, locale.find_first_of(".@"));
}

// Gives the script only for the regions listed here, compared in full and in upper case. An empty
// result means that the tag gets no script part.
std::string_view chineseScriptOfRegion(std::string_view region) {
    constexpr std::array<std::string_view, 3> kTraditional = {"TW", "HK", "MO"};
    constexpr std::array<std::string_view, 2> kSimplified = {"CN", "SG"};
    for (std::string_view r : kTraditional)
        if (region == r) return "Hant";
    for (std::string_view r : kSimplified)
        if (region == r) return "Hans";
    return {};
}

// The pointers start at the process's own readers, so lookups work without any substitution.
std::atomic<std::optional<std::string> (*)()> substitutedLanguageCode{&processLanguageCode};
std::atomic<std::vector<std::string> (*)()> substitutedPreferredLanguages{
    &processPreferredLanguages};

}  // namespace

LocaleEnvironment LocaleEnvironment::fromProcess() {
    // The order must follow the fields of LocaleEnvironment. All four are strings, so a swap would
    // compile and quietly change which variable wins.
    return {environmentValue("LC_ALL"), environmentValue("LC_MESSAGES"),
            environmentValue("LANG"), environmentValue("LANGUAGE")};
}

// The result views a string inside env, so env has to outlive it. An empty variable is passed over
// as if it were unset.
std::string_view messagesLocale(const LocaleEnvironment& env) {
    if (!env.lcAll.empty()) return env.lcAll;
    if (!env.lcMessages.empty()) return env.lcMessages;
    return env.lang;
}

// Cuts before the region, charset or modifier: "pt_BR.UTF-8" gives "pt", and "C.UTF-8" gives "C"
// and therefore none. A hyphen is not a separator, so "zh-HK" comes back whole.
std::optional<std::string> languageCodeOfLocale(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The check comes after the cut, so that "C" and "POSIX" are recognized with any charset
    // behind them. A name such as "_CN" leaves an empty language and also gives none.
    if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;
    return std::string(language);
}

// For "zh_TW.UTF-8" the name is "zh_TW", the tag starts as "zh", the region "TW" adds "-Hant", and
// the rest gives "zh-Hant-TW". That script part is what the catalogue set-up searches for. "pt_BR"
// becomes "pt-BR".
std::string languageTagOfLocale(std::string_view locale) {
    const std::string_view name = withoutCharsetAndModifier(locale);
    const size_t separator = name.find('_');
    std::string tag(name.substr(0, separator));
    // A name without a region is already a complete tag: "fr.UTF-8" gives "fr".
    if (separator == std::string_view::npos) return tag;
    const std::string_view rest = name.substr(separator + 1);
    // Only a plain region implies a script. For "zh_Hant_TW" the rest is "Hant_TW", which is in
    // neither list, so nothing is added and the tag still ends up as "zh-Hant-TW".
    if (tag == "zh") {
        const std::string_view script = chineseScriptOfRegion(rest);
        if (!script.empty()) tag.append("-").append(script);
    }
    tag.push_back('-');
    // Further underscores in the rest become hyphens as well.
    for (char c : rest) tag.push_back(c == '_' ? '-' : c);
    return tag;
}

// With LANG set to "zh_TW.UTF-8" and LANGUAGE to "zh_TW:en", the result is "zh-Hant-TW" and "en".
// Without LANGUAGE it is "zh-Hant-TW" alone.
std::vector<std::string> preferredLanguagesOf(const LocaleEnvironment& env) {
    const std::string_view locale = messagesLocale(env);
    // Comes before the list is read, so that LANGUAGE has no effect under the C locale.
    if (!languageCodeOfLocale(locale)) return {};
    std::vector<std::string> tags;
    std::string_view list = env.language;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        // For the last entry colon is npos, and substr then takes everything that is left.
        const std::string_view entry = list.substr(0, colon);
        // Drops empty entries, as between two colons, and entries that name C or POSIX.
        if (languageCodeOfLocale(entry)) tags.push_back(languageTagOfLocale(entry));
        // The loop ends because the list gets shorter each time. After a trailing colon, as in
        // "en:", the remainder starts right at the end and is empty.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // Also covers a LANGUAGE list in which no entry was usable, so the result is never empty once
    // the messages locale names a language.
    if (tags.empty()) tags.push_back(languageTagOfLocale(locale));
    return tags;
}

// Names the process's own readers whatever has been substituted, so passing the result to
// substituteLocaleServices restores the default.
LocaleServices processLocaleServices() {
    return {&processLanguageCode, &processPreferredLanguages};
}

LocaleServices currentLocaleServices() {
    return {substitutedLanguageCode.load(std::memory_order_acquire),
            substitutedPreferredLanguages.load(std::memory_order_acquire)};
}

// The two pointers are stored one after the other, not as a pair. Replacing them before the first
// lookup keeps the set-up from combining a new one with an old one.
void substituteLocaleServices(LocaleServices services) {
    substitutedLanguageCode.store(services.languageCode, std::memory_order_release);
    substitutedPreferredLanguages.store(services.preferredLanguages, std::memory_order_release);
}

}  // namespace kuv::catalogue::platform
