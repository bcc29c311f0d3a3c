#include <cstdio>

#include "cli/commands.hpp"

namespace kuv::cli {

int runHeaders(Arguments) {
    std::fputs("kuv: not available yet\n", stderr);
    return 1;
}

}  // namespace kuv::cli
