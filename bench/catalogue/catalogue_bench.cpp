// Lookup speed of the catalogue against GNU gettext's dgettext over the same
// English entries, plus the cost of a miss and of the first-lookup set-up.
// Prints the ratios at the end of the run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_setup.hpp"
#include "catalogue/missing_text_report.hpp"
#include "catalogue/platform/locale_settings.hpp"
#include "catalogue/platform/system_log.hpp"
#include "catalogue/table_entry.hpp"
#include "kuv/catalogue.hpp"

namespace {

namespace fs = std::filesystem;
using kuv::KUVLocalized;
namespace catalogue = kuv::catalogue;

// Also the base name of the compiled file, since gettext looks for a file named after the domain.
constexpr const char* kDomain = "kuvbench";

// The lists run in parallel: texts[i] belongs to keys[i], and missingKeys[i] is made from keys[i].
struct BenchEntries {
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    std::vector<std::string> missingKeys;
    bool synthetic = false;
};

// One shared set, filled before the benchmarks run. They hold pointers into its strings, so it
// must not change during a run.
BenchEntries& entries() {
    static BenchEntries e;
    return e;
}

// The English rows that gettext can hold too: msgid "" is the catalogue
// header there, and an empty msgstr means "untranslated".
void collectEntries() {
    BenchEntries& e = entries();
    for (const catalogue::TableEntry& row : catalogue::englishRows()) {
        if (row.key.empty() || row.value.empty()) continue;
        e.keys.emplace_back(row.key);
        e.texts.emplace_back(row.value);
    }
    if (e.keys.size() < 16) {
        // The English table is not filled in yet: stand-in entries of like size.
        e.synthetic = true;
        e.keys.clear();
        e.texts.clear();
        for (int i = 0; i < 493; ++i) {
            e.keys.push_back(fmt::format("基准测试用的键{}", i));
            e.texts.push_back(fmt::format("benchmark text number {}", i));
        }
    }
    // Misses of the same lengths as the hits: each key with its last byte altered.
    for (const std::string& key : e.keys) {
        std::string missing = key;
        // Flipping the lowest bit keeps the length, and a UTF-8 continuation byte stays within 80
        // to BF. The key cannot be empty here, which back() needs.
        missing.back() = static_cast<char>(missing.back() ^ 0x01);
        e.missingKeys.push_back(std::move(missing));
    }
}

// Makes a quoted .po string on one line: a"b becomes "a\"b". Other bytes, UTF-8 included, pass
// through as they are.
std::string poQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// Writes the entries as a .po file, compiles it and points gettext at it.
// Returns false (with a note) when gettext cannot be set up here.
bool setUpGettext(const fs::path& dir) {
    // gettext chooses its catalogue by the process locale, so this must come before the first
    // dgettext call.
    const char* locale = std::setlocale(LC_ALL, "C.UTF-8");
    if (locale == nullptr) {
        fmt::print(stderr, "note: no C.UTF-8 locale, gettext benchmarks skipped\n");
        return false;
    }
    // LANGUAGE would take priority over the locale and could send the lookup to another directory.
    unsetenv("LANGUAGE");
    // The directory has to carry the locale's name as setlocale reports it, because gettext builds
    // the same path when it searches.
    const fs::path messages = dir / std::setlocale(LC_MESSAGES, nullptr) / "LC_MESSAGES";
    fs::create_directories(messages);
    const fs::path po = dir / "kuvbench.po";
    {
        // The block closes the stream, so the whole file is on disk before msgfmt reads it.
        std::ofstream out(po);
        // The entry with the empty msgid is the header, and its charset tells gettext how the
        // texts are encoded.
        out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (size_t i = 0; i < entries().keys.size(); ++i)
            out << "msgid " << poQuoted(entries().keys[i]) << "\nmsgstr "
                << poQuoted(entries().texts[i]) << "\n\n";
    }
    // The quotes keep a path with spaces together as one shell argument.
    const std::string command = fmt::format("'{}' -o '{}' '{}'", KUV_MSGFMT_PATH,
                                            (messages / "kuvbench.mo").string(), po.string());
    if (std::system(command.c_str()) != 0) {
        fmt::print(stderr, "note: msgfmt failed, gettext benchmarks skipped\n");
        return false;
    }
    bindtextdomain(kDomain, dir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    const std::string& key = entries().keys.front();
    // dgettext returns the key itself when it finds no translation, so one probe shows whether the
    // directory, locale and domain fit together.
    if (entries().texts.front() != dgettext(kDomain, key.c_str())) {
        fmt::print(stderr, "note: gettext does not translate here, gettext benchmarks skipped\n");
        return false;
    }
    return true;
}

// Drops the log lines, so the timings leave out the cost of a real log.
void silentSink(std::string_view) {}

// The order matters: the first lookup reads the locale, so the environment is set before it, and
// the sink is in place before any lookup can log.
void setUpCatalogue() {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    catalogue::platform::substituteLogSink(&silentSink);
    // The result is ignored; the call is there to run the set-up before timing starts.
    KUVLocalized::localizableForKey("");
    if (entries().synthetic) {
        std::map<std::string, std::string> info;
        for (size_t i = 0; i < entries().keys.size(); ++i)
            info.emplace(entries().keys[i], entries().texts[i]);
        KUVLocalized::addLocalizableInfo(info);
    }
}

// Cycles through the keys so that a run does not time one string over and over. The list must not
// be empty, and collectEntries leaves at least 16 keys.
template <class Lookup>
void lookUpInTurn(benchmark::State& state, const std::vector<std::string>& keys, Lookup lookup) {
    // Gathered before the timed loop, which then covers just the lookup and the step to the next
    // key.
    std::vector<const char*> pointers;
    for (const std::string& key : keys) pointers.push_back(key.c_str());
    size_t i = 0;
    for (auto _ : state) {
        // Keeps the compiler from dropping a lookup whose result is not used.
        benchmark::DoNotOptimize(lookup(pointers[i]));
        if (++i == pointers.size()) i = 0;
    }
}

void BM_KuvHit(benchmark::State& state) {
    lookUpInTurn(state, entries().keys, [](const char* k) { return KUVLocalized::localizableForKey(k); });
}
void BM_GettextHit(benchmark::State& state) {
    lookUpInTurn(state, entries().keys, [](const char* k) { return dgettext(kDomain, k); });
}
void BM_KuvMiss(benchmark::State& state) {
    lookUpInTurn(state, entries().missingKeys,
                 [](const char* k) { return KUVLocalized::localizableForKey(k); });
}
void BM_GettextMiss(benchmark::State& state) {
    lookUpInTurn(state, entries().missingKeys, [](const char* k) { return dgettext(kDomain, k); });
}

// What a miss adds to a probe: the log line, made and handed to the sink.
void BM_KuvLogCall(benchmark::State& state) {
    lookUpInTurn(state, entries().missingKeys, [](const char* k) {
        // Called without a lookup, so main can add this time to that of a hit.
        catalogue::reportMissingText(k);
        // Returned because lookUpInTurn needs a value to hold on to.
        return k;
    });
}

// The set-up the first lookup runs: read the locale, copy the base table and
// lay the overlay over it.
void BM_KuvSetUpEnglish(benchmark::State& state) {
    // Sources and locale services are made outside the loop, so their construction is not timed.
    const catalogue::TableSources sources = catalogue::builtInTableSources();
    const catalogue::platform::LocaleServices locale = catalogue::platform::processLocaleServices();
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::setUpLiveTable(locale, sources));
}
void BM_KuvSetUpTraditionalChinese(benchmark::State& state) {
    const catalogue::TableSources sources = catalogue::builtInTableSources();
    // Fixed answers replace the process locale, which setUpCatalogue has set to English.
    const catalogue::platform::LocaleServices locale = {
        [] { return std::optional<std::string>("zh"); },
        [] { return std::vector<std::string>{"zh-Hant-TW"}; }};
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::setUpLiveTable(locale, sources));
}

// Keeps each benchmark's CPU time per iteration for the summary (CPU time,
// since wall time swings with the load of a shared machine).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The multiplier is the number of units in a second: for microseconds 1e9 / 1e6 =
            // 1000, so 85 us is kept as 85000 ns.
            const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A later run of the same name replaces the earlier figure.
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime() * toNanoseconds;
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    // Gives 0 for a benchmark that did not run, for example one filtered out on the command line,
    // so callers test before they divide.
    double nanoseconds(const std::string& name) const {
        const auto found = nanoseconds_.find(name);
        return found != nanoseconds_.end() ? found->second : 0;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Must come first, since both set-ups below read the entries.
    collectEntries();
    // The process id keeps runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / fmt::format("kuv_bench_{}", getpid());
    const bool gettext = setUpGettext(dir);
    setUpCatalogue();

    benchmark::RegisterBenchmark("BM_KuvHit", BM_KuvHit);
    // Registered only when the probe succeeded; otherwise dgettext would be timed handing back its
    // keys.
    if (gettext) benchmark::RegisterBenchmark("BM_GettextHit", BM_GettextHit);
    benchmark::RegisterBenchmark("BM_KuvMiss", BM_KuvMiss);
    if (gettext) benchmark::RegisterBenchmark("BM_GettextMiss", BM_GettextMiss);
    benchmark::RegisterBenchmark("BM_KuvLogCall", BM_KuvLogCall);
    benchmark::RegisterBenchmark("BM_KuvSetUpEnglish", BM_KuvSetUpEnglish)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_KuvSetUpTraditionalChinese", BM_KuvSetUpTraditionalChinese)
        ->Unit(benchmark::kMicrosecond);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Removed only after the runs, as gettext reads its catalogue from here.
    fs::remove_all(dir);

    fmt::print("\n{} entries{}\n", entries().keys.size(),
               entries().synthetic ? " (stand-ins: the English table is not filled in yet)" : "");
    const double hit = reporter.nanoseconds("BM_KuvHit");
    // A time of 0 means no figure, so the ratio is left out rather than divided by 0.
    if (gettext && hit > 0) {
        fmt::print("hit:  dgettext {:.1f} ns / kuv {:.1f} ns = {:.1f}x (target >= 6x)\n",
                   reporter.nanoseconds("BM_GettextHit"), hit,
                   reporter.nanoseconds("BM_GettextHit") / hit);
    }
    if (gettext && reporter.nanoseconds("BM_KuvMiss") > 0) {
        fmt::print("miss: dgettext {:.1f} ns / kuv {:.1f} ns = {:.1f}x\n",
                   reporter.nanoseconds("BM_GettextMiss"), reporter.nanoseconds("BM_KuvMiss"),
                   reporter.nanoseconds("BM_GettextMiss") / reporter.nanoseconds("BM_KuvMiss"));
    }
    // A miss is held against a hit plus the log line: with a hit of 20 ns and a log call of 300
    // ns, it should stay within 320 ns.
    if (hit > 0) {
        fmt::print("miss: kuv {:.1f} ns vs hit + log call {:.1f} ns (target: no slower)\n",
                   reporter.nanoseconds("BM_KuvMiss"), hit + reporter.nanoseconds("BM_KuvLogCall"));
    }
    // The stored times are nanoseconds, hence the division by 1000; a set-up that did not run
    // prints as 0.0.
    fmt::print("set-up: English {:.1f} us, Traditional Chinese {:.1f} us (target < 100 us)\n",
               reporter.nanoseconds("BM_KuvSetUpEnglish") / 1000,
               reporter.nanoseconds("BM_KuvSetUpTraditionalChinese") / 1000);
    return 0;
}
