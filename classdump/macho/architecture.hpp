// CPU type and subtype pairs as Mach-O headers record them, and the names
// the header dump prints for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kuv::classdump {

inline constexpr int32_t kCpuArchAbi64 = 0x01000000;
inline constexpr int32_t kCpuArchMask = static_cast<int32_t>(0xff000000);
inline constexpr int32_t kCpuSubtypeMask = static_cast<int32_t>(0xff000000);

inline constexpr int32_t kCpuTypeX86 = 7;
inline constexpr int32_t kCpuTypeX86_64 = kCpuTypeX86 | kCpuArchAbi64;
inline constexpr int32_t kCpuTypeArm = 12;
inline constexpr int32_t kCpuTypeArm64 = kCpuTypeArm | kCpuArchAbi64;

struct Architecture {
    int32_t cpuType = -1;  // -1: any processor
    int32_t cpuSubtype = 0;

    bool uses64BitAbi() const { return (cpuType & kCpuArchAbi64) != 0; }
    friend bool operator==(const Architecture&, const Architecture&) = default;
};

inline constexpr Architecture kAnyArchitecture{-1, 0};

// "arm64", "armv7s", "x86_64", ... for the pairs the name table knows,
// else "0x%x:0x%x" (CPU type, then subtype).
std::string architectureName(Architecture architecture);

// The processor this program runs on, as a Mach-O CPU type and subtype;
// nothing when the processor has no Mach-O counterpart.
std::optional<Architecture> machineArchitecture();

}  // namespace kuv::classdump
