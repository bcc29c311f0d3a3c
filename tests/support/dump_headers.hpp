// The header dump run as on a device of a given processor, with what it
// writes to standard error kept for the test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adapters/header_dump_platform.hpp"
#include "kuv/header_dump.hpp"

namespace kuv::test_support {

struct DumpResult {
    bool result = false;
    std::string standardError;
};

// `local` is the device's processor; nullopt: the device cannot tell.
inline DumpResult dumpHeaders(const char* executable, const char* output,
                              std::optional<classdump::Architecture> local) {
    DumpResult out;
    ScopedHeaderDumpPlatform platform(HeaderDumpPlatform{
        [local] { return local; },
        [&out](std::string_view bytes) { out.standardError += bytes; },
    });
    out.result = KUVClassDump::classDumpWithExecutablePath(executable, output);
    return out;
}

}  // namespace kuv::test_support
