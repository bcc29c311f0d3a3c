/*
 * Holds the one set of platform hooks that the process uses, built from the defaults on first use.
 * A scoped replacement moves the current hooks aside and puts them back when it ends, so nested
 * replacements must end in reverse order.
 */
#include "adapters/header_dump_platform.hpp"

#include <unistd.h>

#include <cerrno>

namespace kuv {
namespace {

void writeToStandardError(std::string_view bytes) {
    // One write call per block, so a line is never interleaved with others.
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted call wrote nothing and is retried; other errors drop the rest of the
            // block.
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

HeaderDumpPlatform defaultHeaderDumpPlatform() {
    return HeaderDumpPlatform{&classdump::machineArchitecture, &writeToStandardError};
}

HeaderDumpPlatform& headerDumpPlatform() {
    static HeaderDumpPlatform platform = defaultHeaderDumpPlatform();
    return platform;
}

ScopedHeaderDumpPlatform::ScopedHeaderDumpPlatform(HeaderDumpPlatform platform)
    : previous_(std::move(headerDumpPlatform())) {
    headerDumpPlatform() = std::move(platform);
}

ScopedHeaderDumpPlatform::~ScopedHeaderDumpPlatform() { headerDumpPlatform() = std::move(previous_); }

}  // namespace kuv
