// Parses Objective-C runtime type encodings into ObjCType trees. Encodings come
// from the executable, so every malformed or hostile input ends in an error
// value; nesting is bounded so that self-referencing or deeply nested
// encodings cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classdump/types/objc_type.hpp"

namespace kuv::classdump {

// Deepest nesting of pointers, arrays, modifiers, members and block
// signatures that a parse accepts.
inline constexpr int kMaxTypeNesting = 160;

struct TypeParseError {
    std::string message;
    size_t offset = 0;  // into the encoding that was parsed
};

template <class T>
struct TypeParseResult {
    std::optional<T> value;
    TypeParseError error;  // meaningful only without a value
    size_t consumed = 0;   // characters taken by the value

    explicit operator bool() const { return value.has_value(); }
};

// Exactly one type; anything after it is an error.
TypeParseResult<ObjCType> parseTypeEncoding(std::string_view encoding);

// One type at the start of text; the rest is left for the caller (property
// attribute strings go on with ",attributes").
TypeParseResult<ObjCType> parseLeadingTypeEncoding(std::string_view text);

// A method encoding: types separated by optional stack offsets ("v16@0:8").
// An empty encoding gives an empty list.
TypeParseResult<std::vector<ObjCType>> parseMethodTypeEncoding(std::string_view encoding);

}  // namespace kuv::classdump
