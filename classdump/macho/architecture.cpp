/*
 * Names a CPU type and subtype pair from a fixed table, and separately maps the machine string
 * from uname to such a pair. The two directions share no lookup, because uname has spellings such
 * as "aarch64" and "i686" that the table lacks.
 */
#include "classdump/macho/architecture.hpp"

#include <sys/utsname.h>

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace kuv::classdump {
namespace {

struct NamedArchitecture {
    Architecture architecture;
    std::string_view name;
};

// The platform's architecture table. Subtypes are compared without their
// top eight bits (capability and pointer-authentication flags).
constexpr std::array kArchitectureNames{
    NamedArchitecture{{kCpuTypeX86, 3}, "i386"},
    NamedArchitecture{{kCpuTypeX86_64, 3}, "x86_64"},
    NamedArchitecture{{kCpuTypeX86_64, 8}, "x86_64h"},
    NamedArchitecture{{kCpuTypeArm, 6}, "armv6"},
    NamedArchitecture{{kCpuTypeArm, 9}, "armv7"},
    NamedArchitecture{{kCpuTypeArm, 11}, "armv7s"},
    NamedArchitecture{{kCpuTypeArm64, 0}, "arm64"},
    NamedArchitecture{{kCpuTypeArm64, 2}, "arm64e"},
};

}  // namespace

std::string architectureName(Architecture architecture) {
    // Drops the flag bits before comparing: subtype 0x80000002 becomes 2, so an ARM64 pair with it
    // is named "arm64e".
    const int32_t subtype = architecture.cpuSubtype & ~kCpuSubtypeMask;
    for (const auto& entry : kArchitectureNames) {
        if (entry.architecture.cpuType == architecture.cpuType && entry.architecture.cpuSubtype == subtype)
            return std::string(entry.name);
    }
    // Prints the subtype with its flag bits intact. The unsigned casts show negative values as raw
    // bits: {-1, 0} gives "0xffffffff:0x0".
    return fmt::format("0x{:x}:0x{:x}", static_cast<uint32_t>(architecture.cpuType),
                       static_cast<uint32_t>(architecture.cpuSubtype));
}

std::optional<Architecture> machineArchitecture() {
    struct utsname names {};
    if (::uname(&names) != 0) return std::nullopt;
    const std::string_view machine = names.machine;
    // The string selects a base subtype only, so x86_64h and arm64e are never returned.
    if (machine == "x86_64" || machine == "amd64") return Architecture{kCpuTypeX86_64, 3};
    if (machine == "aarch64" || machine == "arm64") return Architecture{kCpuTypeArm64, 0};
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
        return Architecture{kCpuTypeX86, 3};
    // Matches by prefix because the string can carry a suffix, as in "armv7l".
    if (machine.starts_with("armv7")) return Architecture{kCpuTypeArm, 9};
    return std::nullopt;
}

}  // namespace kuv::classdump
