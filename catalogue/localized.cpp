// KUVLocalized: lookup, merge and the once-only set-up of the live table.
#include <any>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "catalogue/catalogue_setup.hpp"
#include "catalogue/live_catalogue.hpp"
#include "catalogue/missing_text_report.hpp"
#include "catalogue/platform/locale_settings.hpp"
#include "kuv/catalogue.hpp"

namespace kuv {
namespace {

using catalogue::LiveCatalogue;
using catalogue::reportMissingText;

// Process-wide state. The live table is created once and never destroyed, so
// texts handed out stay valid through the process's exit.
constinit std::once_flag setUpOnce;
// Lets lookups after the first skip call_once. It is set last, so a thread that reads true here
// also sees the table and chineseMode.
constinit std::atomic<bool> setUpDone{false};
// Null until the set-up has stored the table. addLocalizableInfo reads it directly and takes null
// to mean that there is nothing to merge into yet.
constinit std::atomic<LiveCatalogue*> liveCatalogue{nullptr};
// A plain bool is enough, because the lookups read it only after readyCatalogue has returned.
constinit bool chineseMode = false;  // written before setUpDone is released

// Returns a changeable reference, so that substituteTableSources can overwrite the sources in
// place. Being a local static, they are built on first use and do not depend on the order in which
// other files' statics are initialized.
catalogue::TableSources& tableSources() {
    static catalogue::TableSources sources = catalogue::builtInTableSources();
    return sources;
}

// Runs under call_once. If it throws, setUpDone stays false, and call_once lets the next lookup
// try again.
void runSetUp() {
    // The sources and the locale services are read only here, which is why substituting either one
    // later does not change the live table.
    catalogue::SetUpResult result =
        catalogue::setUpLiveTable(catalogue::platform::currentLocaleServices(), tableSources());
    chineseMode = result.chineseMode;
    // The release store goes with the acquire load in addLocalizableInfo, which does not look at
    // setUpDone. A thread that sees the pointer also sees the finished table behind it.
    liveCatalogue.store(new LiveCatalogue(std::move(result.table)), std::memory_order_release);
    // Must stay the last store: once this is true, readyCatalogue dereferences the pointer without
    // any further check.
    setUpDone.store(true, std::memory_order_release);
}

// Returns the live table and runs the set-up first if need be. Threads that arrive during the
// set-up wait in call_once until it is finished.
const LiveCatalogue& readyCatalogue() {
    if (!setUpDone.load(std::memory_order_acquire)) [[unlikely]]
        std::call_once(setUpOnce, runSetUp);
    // Relaxed order is enough, since either the acquire load above or the return from call_once
    // already orders this read after the set-up's stores.
    return *liveCatalogue.load(std::memory_order_relaxed);
}

// Merges the dictionary if info holds exactly this type, and returns whether it did. An empty
// dictionary of the right type also counts as held.
template <class Dictionary>
bool mergeWhenHolding(const std::any& info, LiveCatalogue& live) {
    // any_cast on a pointer gives null on a type mismatch instead of throwing. The type must match
    // exactly: a std::map with another comparator, for instance, is not recognized.
    const auto* dictionary = std::any_cast<Dictionary>(&info);
    if (dictionary == nullptr) return false;
    // Each pair replaces the text of an existing key or adds a new one. merge copies what it
    // stores, so info may be destroyed after the call.
    for (const auto& [key, text] : *dictionary) live.merge(key, text);
    return true;
}

}  // namespace

// Lays the caller's texts over the live table. It does not start the set-up itself, so a call made
// before the first lookup leaves nothing behind, and neither does an empty info.
void KUVLocalized::addLocalizableInfo(const std::any& info) {
    LiveCatalogue* live = liveCatalogue.load(std::memory_order_acquire);
    if (live == nullptr || !info.has_value()) return;
    // Tries the accepted types one by one, and the chain stops at the first that fits. An any
    // holds a single type, so the order does not affect the result. A value of some other type is
    // ignored without a report.
    mergeWhenHolding<std::map<std::string, std::string>>(info, *live) ||
        mergeWhenHolding<std::unordered_map<std::string, std::string>>(info, *live) ||
        mergeWhenHolding<std::map<std::string_view, std::string_view>>(info, *live) ||
        mergeWhenHolding<std::unordered_map<std::string_view, std::string_view>>(info, *live) ||
        mergeWhenHolding<LanguageTable>(info, *live);
}

// Returns the text for the key or, on a miss, the caller's own pointer, which lives only as long
// as the caller keeps it. A null key counts as a miss and comes back as null.
const char* KUVLocalized::localizableForKey(const char* key) {
    const LiveCatalogue& live = readyCatalogue();
    if (key != nullptr) {
        // data() drops the length, so this works only because the texts in the table are followed
        // by a NUL, as the constructor of LiveCatalogue demands.
        if (const std::string_view* text = live.find(key)) return text->data();
    }
    if (!chineseMode) reportMissingText(key != nullptr ? key : "(null)");
    return key;
}

// The same lookup for a key that need not end in a NUL. On a miss the result views the caller's
// characters, so it must not outlive them, unlike a text that was found.
std::string_view KUVLocalized::localizableForKey(std::string_view key) {
    const LiveCatalogue& live = readyCatalogue();
    if (const std::string_view* text = live.find(key)) return *text;
    if (!chineseMode) reportMissingText(key);
    return key;
}

namespace catalogue {

// Copies the function pointers, but the registry is only a span: its array of providers has to
// stay alive until the set-up has run.
void substituteTableSources(const TableSources& sources) { tableSources() = sources; }

}  // namespace catalogue
}  // namespace kuv
