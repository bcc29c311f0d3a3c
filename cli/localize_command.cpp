#include <cstdio>

#include "cli/commands.hpp"

namespace kuv::cli {

int runLocalize(Arguments) {
    std::fputs("kuv: not available yet\n", stderr);
    return 1;
}

}  // namespace kuv::cli
