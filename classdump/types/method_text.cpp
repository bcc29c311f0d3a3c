/*
 * Turns a selector and its method type encoding into one declaration, walking the selector and
 * giving each colon the next argument type. The first overload parses the encoding and hands over
 * to the second, which also serves callers that keep parsed types. An encoding without types
 * becomes a comment line.
 */
#include "classdump/types/method_text.hpp"

#include <fmt/format.h>

#include "classdump/types/type_encoding_parser.hpp"

namespace kuv::classdump {

void appendMethodText(std::string& out, std::string_view selector, std::string_view typeEncoding,
                      const TypeFormatter& formatter) {
    appendMethodText(out, selector, typeEncoding, parseMethodTypeEncoding(typeEncoding).value, formatter);
}

void appendMethodText(std::string& out, std::string_view selector, std::string_view typeEncoding,
                      const std::optional<std::vector<ObjCType>>& parsed, const TypeFormatter& formatter) {
    if (!parsed || parsed->empty()) {
        out += "    // Error parsing type: ";
        out += typeEncoding;
        out += ", name: ";
        out += selector;
        return;
    }
    const std::vector<ObjCType>& types = *parsed;
    // Return type, receiver, selector, then one type per argument.
    constexpr size_t kFirstArgument = 3;
    out += '(';
    formatter.appendVariable(out, types.front(), std::nullopt);
    out += ')';
    size_t argument = 0;
    bool ranOut = false;
    for (size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        out += c;
        if (c != ':') continue;
        const size_t typeIndex = kFirstArgument + argument;
        // With five types, "a:b:" takes types 3 and 4 as arg1 and arg2. A colon beyond the list is
        // still copied, and the error comment follows once at the end.
        if (typeIndex < types.size()) {
            ++argument;
            out += '(';
            formatter.appendVariable(out, types[typeIndex], std::nullopt);
            out += ')';
            fmt::format_to(std::back_inserter(out), "arg{}", argument);
        } else {
            ranOut = true;
        }
        // A space separates selector pieces, but "a::" has an empty piece and gets none.
        if (i + 1 < selector.size() && selector[i + 1] != ':') out += ' ';
    }
    if (ranOut) out += " /* Error: Ran out of types for this method. */";
    out += ';';
}

}  // namespace kuv::classdump
