/*
 * Looks at args[0] alone and tells the caller either to return exitStatus at once or to read its
 * operands from firstOperand on.
 */
#include "cli/leading_option.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace kuv::cli {

LeadingOption readLeadingOption(Arguments args, std::string_view command, std::string_view usage) {
    if (args.empty()) return {};
    const std::string_view option = args[0];
    if (option == "--help" || option == "-h") {
        fmt::print("{}", usage);
        return {0, 0};
    }
    // The "--" is itself skipped, so operands start at index 1 and may open with '-'.
    if (option == "--") return {std::nullopt, 1};
    if (option.size() > 1 && option.starts_with('-')) {
        fmt::print(stderr, "kuv {}: unknown option {}\n{}", command, option, usage);
        return {2, 0};
    }
    return {};
}

}  // namespace kuv::cli
