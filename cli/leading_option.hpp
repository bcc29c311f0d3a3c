// The option a sub-command's arguments may open with, read the same way by
// every sub-command that takes operands.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/commands.hpp"

namespace kuv::cli {

struct LeadingOption {
    // Set when the command is already done: help printed, or a usage error.
    std::optional<int> exitStatus;
    // Where the operands start.
    size_t firstOperand = 0;
};

// "--help" or "-h" prints `usage`; "--" ends the options; any other argument
// opening with '-' (a lone "-" is an operand) is reported as
// "kuv COMMAND: unknown option ..." followed by `usage`.
LeadingOption readLeadingOption(Arguments args, std::string_view command, std::string_view usage);

}  // namespace kuv::cli
