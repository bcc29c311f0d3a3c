// kuv zip-list ARCHIVE: the entry names of a ZIP archive, one per line.
#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "cli/commands.hpp"
#include "cli/leading_option.hpp"
#include "kuv/zip_wrapper.hpp"

namespace kuv::cli {
namespace {

constexpr std::string_view kZipListUsage =
    "usage: kuv zip-list ARCHIVE\n"
    "\n"
    "Prints the entry names of a ZIP archive in central-directory order, one per\n"
    "line, leaving out names under \"__MACOSX/\" and names that are not UTF-8.\n"
    "When the archive or an entry cannot be read, the names listed so far are\n"
    "printed, then the error code and description on stderr, and the status is 1.\n";

int usageError(std::string_view message) {
    fmt::print(stderr, "kuv zip-list: {}\n{}", message, kZipListUsage);
    return 2;
}

}  // namespace

int runZipList(Arguments args) {
    const LeadingOption leading = readLeadingOption(args, "zip-list", kZipListUsage);
    // Must come before the operand checks: after help or a bad option firstOperand is 0 and would
    // point at the option itself.
    if (leading.exitStatus) return *leading.exitStatus;
    const size_t first = leading.firstOperand;
    if (first >= args.size()) return usageError("missing ARCHIVE");
    // first is below args.size() here, so the unsigned difference cannot wrap; "-- a.zip" gives 2
    // - 1 = 1 and passes.
    if (args.size() - first > 1) return usageError("too many arguments");
    const char* archive = args[first];

    // Starts empty because the listing writes it only on failure. A list and an error can come
    // back together, when a later entry fails, so the two are tested separately below.
    std::optional<ZipError> error;
    const std::optional<std::vector<std::string>> names = ZipWrapper::fileContentsAtPath(archive, &error);
    if (names) {
        // One buffer, one write: archives hold up to millions of entries.
        fmt::memory_buffer out;
        for (const std::string& name : *names) {
            out.append(name);
            out.push_back('\n');
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    // Pushes the names out before the error line is written, so they come first when both streams
    // go to the same terminal.
    std::fflush(stdout);
    if (error) {
        fmt::print(stderr, "kuv zip-list: {}: error {}: {}\n", archive, error->code,
                   error->localizedDescription());
        return 1;
    }
    return 0;
}

}  // namespace kuv::cli
