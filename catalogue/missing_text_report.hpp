// The system-log line written for a key that the live table lacks.
#pragma once

#include <string_view>

namespace kuv::catalogue {

inline constexpr std::string_view kMissingTextPrefix = "kuv 翻译不存在：";

// Writes "kuv 翻译不存在：" followed by the key as one log line.
void reportMissingText(std::string_view key);

}  // namespace kuv::catalogue
