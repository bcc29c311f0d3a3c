// Which architecture the header dump reads from an opened file.
#pragma once

#include <optional>

#include "classdump/macho/architecture.hpp"
#include "classdump/macho/input_file.hpp"

namespace kuv::classdump {

// A thin file is taken as it is, whatever its processor. In a fat file the
// slices are searched in header order and the first match of the first rule
// wins: same family (ABI bits ignored) and 64-bit; same family and 32-bit;
// any 64-bit; any 32-bit. Nothing when the local processor is unknown, the
// fat file lists no slices, or a thin header is too short to name its CPU.
std::optional<Architecture> chooseSliceForLocalProcessor(const InputFile& file,
                                                         std::optional<Architecture> local);

}  // namespace kuv::classdump
