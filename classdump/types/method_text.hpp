// The text of one method line after its "+ " or "- ": return type, selector
// pieces with typed arguments, and the error comments for bad encodings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

void appendMethodText(std::string& out, std::string_view selector, std::string_view typeEncoding,
                      const TypeFormatter& formatter);

// The same with the encoding already parsed (absent when it does not parse).
void appendMethodText(std::string& out, std::string_view selector, std::string_view typeEncoding,
                      const std::optional<std::vector<ObjCType>>& types, const TypeFormatter& formatter);

}  // namespace kuv::classdump
