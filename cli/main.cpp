/*
 * Picks a sub-command by argv[1] and passes it the arguments after that name, so a sub-command
 * finds its own first argument at index 0. The sub-command's return value becomes the exit status.
 * A request for help puts the usage on stdout and gives 0; a missing or unknown command puts it on
 * stderr and gives 2.
 */
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "cli/commands.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: kuv <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  localize KEY...                          print the display text of each key\n"
    "  headers EXECUTABLE [OUTPUT-DIRECTORY]    write the Objective-C interfaces of an executable\n"
    "  zip-list ARCHIVE                         list the entry names of a ZIP archive\n"
    "\n"
    "The display language follows LC_ALL, LC_MESSAGES, LANG and LANGUAGE.\n";

int usageError(const char* message) {
    std::fprintf(stderr, "kuv: %s\n%.*s", message, static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError("missing command");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    // argc is at least 2 here, so the subtraction cannot go negative: "kuv localize a" leaves a
    // span of one, "kuv localize" an empty one.
    const std::span<const char* const> rest(argv + 2, static_cast<size_t>(argc - 2));
    if (command == "localize") return kuv::cli::runLocalize(rest);
    if (command == "headers") return kuv::cli::runHeaders(rest);
    if (command == "zip-list") return kuv::cli::runZipList(rest);
    return usageError("unknown command");
}
