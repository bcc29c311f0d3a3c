// The entry walk behind ZipWrapper::fileContentsAtPath, over any byte source.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <kuv/zip_wrapper.hpp>

#include "adapters/zip_byte_source.hpp"

namespace kuv::zip {

// Lists the archive that `opener` makes of `path` (which may be null).
std::optional<std::vector<std::string>> listEntries(const void* path, const ByteSourceOpener& opener,
                                                    std::optional<ZipError>* error);

}  // namespace kuv::zip
