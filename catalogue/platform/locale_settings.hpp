// Where the catalogue reads the device's language settings: on Linux the
// messages locale and GNU's LANGUAGE list, parsed here without touching the
// C library's global locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuv::catalogue::platform {

// The locale variables that decide the display language; an unset variable
// reads as empty, which POSIX treats the same.
struct LocaleEnvironment {
    std::string lcAll;
    std::string lcMessages;
    std::string lang;
    std::string language;  // GNU: colon-separated preferred languages

    static LocaleEnvironment fromProcess();
};

// LC_ALL, else LC_MESSAGES, else LANG; empty when none is set.
std::string_view messagesLocale(const LocaleEnvironment& env);

// The language part of a POSIX locale name ("zh_CN.UTF-8" -> "zh"); none for
// "C", "POSIX" (with or without a charset) and the empty name.
std::optional<std::string> languageCodeOfLocale(std::string_view locale);

// A POSIX locale name as the BCP-47 tag a phone reports: the charset and
// modifier dropped, "_" as "-", and the script that the region implies for
// Chinese ("zh_TW" -> "zh-Hant-TW", "zh_CN" -> "zh-Hans-CN").
std::string languageTagOfLocale(std::string_view locale);

// The ordered preferred languages: GNU's LANGUAGE list when the messages
// locale is not C, else the messages locale alone; none under C.
std::vector<std::string> preferredLanguagesOf(const LocaleEnvironment& env);

// What the catalogue set-up asks the device. Tests substitute their own.
struct LocaleServices {
    std::optional<std::string> (*languageCode)();
    std::vector<std::string> (*preferredLanguages)();
};

// Reads the process environment.
LocaleServices processLocaleServices();

// The services the set-up uses; replace them before the first lookup.
LocaleServices currentLocaleServices();
void substituteLocaleServices(LocaleServices services);

}  // namespace kuv::catalogue::platform
