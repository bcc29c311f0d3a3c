// Shared helpers of the catalogue tests: captured log lines, stand-in tables
// and locale settings, and a way to run a check in a process of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue_setup.hpp"
#include "catalogue/platform/locale_settings.hpp"
#include "catalogue/platform/system_log.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue::testing {

inline std::vector<std::string>& capturedLogLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void captureLogLine(std::string_view line) { capturedLogLines().emplace_back(line); }

inline void captureLogLines() {
    capturedLogLines().clear();
    platform::substituteLogSink(&captureLogLine);
}

// Locale settings that a test fills in before the set-up reads them.
struct FakeLocale {
    static std::optional<std::string>& languageCode() {
        static std::optional<std::string> code;
        return code;
    }
    static std::vector<std::string>& preferredLanguages() {
        static std::vector<std::string> languages;
        return languages;
    }
    static platform::LocaleServices services() {
        return {[] { return languageCode(); }, [] { return preferredLanguages(); }};
    }
    static void use(std::optional<std::string> code, std::vector<std::string> preferred) {
        languageCode() = std::move(code);
        preferredLanguages() = std::move(preferred);
        platform::substituteLocaleServices(services());
    }
};

// Stand-in tables that tell which table an entry came from: "base" names the
// base table, "overlay" the table laid over it, "shared" is in all of them.
inline LanguageTable fakeEnglishTable() {
    return {{"base", "english"}, {"shared", "english"}, {"EPILOGUE", ""}};
}
inline LanguageTable fakeSimplifiedTable() {
    return {{"base", "simplified"}, {"shared", "simplified"}, {"EPILOGUE", ""}};
}
inline LanguageTable fakeTraditionalTable() {
    return {{"overlay", "KUVLocalized_traditional"}, {"shared", "traditional"}};
}

inline constexpr std::array<std::string_view, 8> kFakeClassNames = {
    "KUVLocalized_brazil", "KUVLocalized_arabic",      "KUVLocalized_russian",
    "KUVLocalized_french", "KUVLocalized_kurdish",     "KUVLocalized_vietnamese",
    "KUVLocalized_traditional", "KUVLocalized_hk"};

template <size_t Index>
LanguageTable fakeRegisteredTable() {
    return {{"overlay", kFakeClassNames[Index]}, {"shared", kFakeClassNames[Index]}};
}

inline constexpr TableProvider kFakeRegistry[] = {
    {kFakeClassNames[0], &fakeRegisteredTable<0>}, {kFakeClassNames[1], &fakeRegisteredTable<1>},
    {kFakeClassNames[2], &fakeRegisteredTable<2>}, {kFakeClassNames[3], &fakeRegisteredTable<3>},
    {kFakeClassNames[4], &fakeRegisteredTable<4>}, {kFakeClassNames[5], &fakeRegisteredTable<5>},
    {kFakeClassNames[6], &fakeRegisteredTable<6>}, {kFakeClassNames[7], &fakeRegisteredTable<7>},
};

inline TableSources fakeTableSources(TableRegistry registry = kFakeRegistry) {
    return {&fakeEnglishTable, &fakeSimplifiedTable, &fakeTraditionalTable, registry};
}

// Writes the current test's failures to stderr, where a death test shows them.
inline void reportFailuresOnStderr() {
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?",
                         part.line_number(), part.message());
    }
}

// The catalogue sets itself up once per process, so every check of the
// set-up runs in a forked child that has not looked anything up yet. The
// child's failures are passed back on stderr and as its exit status.
template <class Body>
void inFreshProcess(Body body) {
    EXPECT_EXIT(
        {
            body();
            reportFailuresOnStderr();
            std::fflush(stderr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

inline void setEnvironment(const char* name, const char* value) {
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

}  // namespace kuv::catalogue::testing
