/*
 * Picks a slice by trying four rules in turn, each over the whole slice list, and stops at the
 * first match.
 */
#include "classdump/macho/slice_choice.hpp"

#include <functional>

namespace kuv::classdump {

std::optional<Architecture> chooseSliceForLocalProcessor(const InputFile& file,
                                                         std::optional<Architecture> local) {
    // Tested before the file kind, so an unknown local processor gives nothing even for a thin
    // file.
    if (!local) return std::nullopt;
    if (file.kind() == InputFile::Kind::thin) return file.thinArchitecture();

    const int32_t family = local->cpuType & ~kCpuArchMask;
    const auto sameFamily = [family](const FatSlice& s) {
        return (s.architecture.cpuType & ~kCpuArchMask) == family;
    };
    const std::function<bool(const FatSlice&)> rules[] = {
        [&](const FatSlice& s) { return sameFamily(s) && s.architecture.uses64BitAbi(); },
        [&](const FatSlice& s) { return sameFamily(s) && !s.architecture.uses64BitAbi(); },
        [](const FatSlice& s) { return s.architecture.uses64BitAbi(); },
        [](const FatSlice& s) { return !s.architecture.uses64BitAbi(); },
    };
    // The rules must be the outer loop: otherwise an early slice matching a weak rule would beat a
    // later one matching a stronger rule.
    for (const auto& rule : rules) {
        for (const FatSlice& slice : file.slices()) {
            if (rule(slice)) return slice.architecture;
        }
    }
    return std::nullopt;
}

}  // namespace kuv::classdump
