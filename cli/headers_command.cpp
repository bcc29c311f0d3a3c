/*
 * Accepts one or two arguments, passes a null directory when the second is absent, and turns the
 * dump's result into the exit status.
 */
#include <cstdio>

#include "cli/commands.hpp"
#include "kuv/header_dump.hpp"

namespace kuv::cli {

int runHeaders(Arguments args) {
    if (args.empty() || args.size() > 2) {
        std::fputs("usage: kuv headers EXECUTABLE [OUTPUT-DIRECTORY]\n", stderr);
        return 2;
    }
    const char* outputDirectory = args.size() == 2 ? args[1] : nullptr;
    return KUVClassDump::classDumpWithExecutablePath(args[0], outputDirectory) ? 0 : 1;
}

}  // namespace kuv::cli
