// The platform services the header dump relies on, replaceable so tests can
// pose as another device and capture standard error.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "classdump/macho/architecture.hpp"

namespace kuv {

struct HeaderDumpPlatform {
    // The local processor as a Mach-O CPU type and subtype; nothing when the
    // platform cannot describe it.
    std::function<std::optional<classdump::Architecture>()> localProcessor;
    // Writes the bytes to standard error as one block.
    std::function<void(std::string_view)> writeStandardError;
};

// The machine's own processor and the process's standard error.
HeaderDumpPlatform defaultHeaderDumpPlatform();

// The services in use. Replace them before dumping, not during a dump.
HeaderDumpPlatform& headerDumpPlatform();

// Installs `platform` for the lifetime of the object (tests).
class ScopedHeaderDumpPlatform {
public:
    explicit ScopedHeaderDumpPlatform(HeaderDumpPlatform platform);
    ~ScopedHeaderDumpPlatform();
    ScopedHeaderDumpPlatform(const ScopedHeaderDumpPlatform&) = delete;
    ScopedHeaderDumpPlatform& operator=(const ScopedHeaderDumpPlatform&) = delete;

private:
    HeaderDumpPlatform previous_;
};

}  // namespace kuv
