// Sub-commands of the kuv front end. Each returns the process exit status:
// 0 on success, 1 when the operation failed, 2 on a usage error.
#pragma once

#include <span>
#include <string_view>

namespace kuv::cli {

using Arguments = std::span<const char* const>;

int runLocalize(Arguments args);
int runHeaders(Arguments args);
int runZipList(Arguments args);

}  // namespace kuv::cli
