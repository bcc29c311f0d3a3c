// The short tag that makes invented typedef names unique: the last 8 hex
// digits of the SHA-1 of a structure's type string.
#pragma once

#include <string>
#include <string_view>

namespace kuv::classdump {

// Lower-case hex SHA-1 over the NFD form of `typeString` (UTF-8), last 8
// digits. Text that is not valid UTF-8 cannot be decomposed and is hashed
// as it stands.
std::string typeHashTag(std::string_view typeString);

}  // namespace kuv::classdump
