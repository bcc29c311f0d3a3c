/*
 * Checks how locale variables become a language code and an ordered list of language tags. One
 * locale is chosen from the environment first; the code is cut from its name, and the list comes
 * from LANGUAGE or, failing that, from the same locale. The functions take a LocaleEnvironment
 * value, so the process environment is left alone.
 */
#include "catalogue/platform/locale_settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kuv::catalogue::platform {
namespace {

struct LanguageCodeCase {
    LocaleEnvironment env;
    std::optional<std::string> code;
};

TEST(LocaleSettingsTest, LanguageCodeComesFromTheMessagesLocale) {
    // An empty string counts as unset and passes the choice on, but "C" in LC_ALL is a real
    // choice: it beats zh_CN in LANG and yields no code. The code ends at the first "_", "." or
    // "@", so "vi.UTF-8" gives "vi".
    const LanguageCodeCase cases[] = {
        {{"fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8", ""}, "fr"},  // LC_ALL wins
        {{"", "ru_RU.UTF-8", "de_DE.UTF-8", ""}, "ru"},             // then LC_MESSAGES
        {{"", "", "de_DE.UTF-8", ""}, "de"},                        // then LANG
        {{"", "", "ckb_IQ.UTF-8", ""}, "ckb"},
        {{"", "", "pt_BR", ""}, "pt"},
        {{"", "", "pt_PT.UTF-8", ""}, "pt"},
        {{"", "", "zh_TW.Big5", ""}, "zh"},
        {{"", "", "vi.UTF-8", ""}, "vi"},
        {{"", "", "ar@latin", ""}, "ar"},
        {{"", "", "ja", ""}, "ja"},
        {{"", "", "C", ""}, std::nullopt},
        {{"", "", "C.UTF-8", ""}, std::nullopt},
        {{"", "", "POSIX", ""}, std::nullopt},
        {{"", "", "", "zh_TW"}, std::nullopt},  // LANGUAGE alone gives no code
        {{"C", "", "zh_CN.UTF-8", ""}, std::nullopt},
    };
    for (const LanguageCodeCase& c : cases) {
        SCOPED_TRACE(std::string(messagesLocale(c.env)));
        EXPECT_EQ(languageCodeOfLocale(messagesLocale(c.env)), c.code);
    }
}

TEST(LocaleSettingsTest, LocaleNamesBecomeTagsWithTheScriptChineseRegionsImply) {
    // Codeset and modifier are dropped, as in sr_RS.UTF-8@latin to "sr-RS". Chinese gains a script
    // from its region, so a bare "zh" stays as it is, and a name already written as a tag passes
    // through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW", "zh-Hant-TW"},       {"zh_HK.UTF-8", "zh-Hant-HK"}, {"zh_MO", "zh-Hant-MO"},
        {"zh_CN.UTF-8", "zh-Hans-CN"}, {"zh_SG.GBK", "zh-Hans-SG"},   {"zh", "zh"},
        {"en_US", "en-US"},            {"en_HK.UTF-8", "en-HK"},      {"fr_FR@euro", "fr-FR"},
        {"sr_RS.UTF-8@latin", "sr-RS"}, {"pt_BR", "pt-BR"},           {"ckb_IQ", "ckb-IQ"},
        {"zh-Hant-TW", "zh-Hant-TW"},
    };
    for (const auto& [locale, tag] : cases) EXPECT_EQ(languageTagOfLocale(locale), tag) << locale;
}

struct PreferredCase {
    LocaleEnvironment env;
    std::vector<std::string> preferred;
};

TEST(LocaleSettingsTest, PreferredLanguagesFollowLanguageUnlessTheLocaleIsC) {
    // Empty items and "C" in LANGUAGE are skipped; ":C:" leaves nothing, so the locale itself
    // supplies the one entry. With a locale of C, POSIX or none at all, LANGUAGE is ignored and
    // the list is empty.
    const PreferredCase cases[] = {
        {{"", "", "zh_CN.UTF-8", "zh_TW:zh_CN"}, {"zh-Hant-TW", "zh-Hans-CN"}},
        {{"", "", "zh_CN.UTF-8", "en_US:zh_TW"}, {"en-US", "zh-Hant-TW"}},
        {{"", "", "zh_CN.UTF-8", ""}, {"zh-Hans-CN"}},
        {{"zh_HK.UTF-8", "", "en_US.UTF-8", ""}, {"zh-Hant-HK"}},
        {{"", "", "zh_CN.UTF-8", "zh_TW::en"}, {"zh-Hant-TW", "en"}},
        {{"", "", "zh_CN.UTF-8", ":C:"}, {"zh-Hans-CN"}},
        {{"", "", "C", "zh_TW"}, {}},
        {{"", "", "", "zh_TW"}, {}},
        {{"", "", "POSIX", ""}, {}},
    };
    for (const PreferredCase& c : cases) {
        SCOPED_TRACE(c.env.lang + " / " + c.env.language);
        EXPECT_EQ(preferredLanguagesOf(c.env), c.preferred);
    }
}

}  // namespace
}  // namespace kuv::catalogue::platform
