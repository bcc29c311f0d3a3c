// kuv localize KEY...: the display text of each key, one per line.
#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "catalogue/platform/system_log.hpp"
#include "cli/commands.hpp"
#include "cli/leading_option.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::cli {
namespace {

constexpr std::string_view kLocalizeUsage =
    "usage: kuv localize KEY...\n"
    "\n"
    "Prints the display text of each key followed by a line feed. The language\n"
    "follows LC_ALL, LC_MESSAGES, LANG and LANGUAGE. Keys that no table holds\n"
    "are printed as they are and reported in the system log and on stderr.\n";

// The system log, echoed on stderr so that a user at a terminal sees misses.
void logAndEcho(std::string_view line) {
    catalogue::platform::writeToSyslog(line);
    fmt::print(stderr, "{}\n", line);
}

}  // namespace

int runLocalize(Arguments args) {
    const LeadingOption leading = readLeadingOption(args, "localize", kLocalizeUsage);
    if (leading.exitStatus) return *leading.exitStatus;
    const size_t first = leading.firstOperand;
    if (first >= args.size()) {
        fmt::print(stderr, "kuv localize: missing KEY\n{}", kLocalizeUsage);
        return 2;
    }
    catalogue::platform::substituteLogSink(&logAndEcho);
    for (const char* key : args.subspan(first)) {
        const std::string_view text = KUVLocalized::localizableForKey(std::string_view(key));
        fmt::print("{}\n", text);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace kuv::cli
