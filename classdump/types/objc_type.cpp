/*
 * Splits a templated name into base, arguments and suffix by tracking bracket depth, so that
 * commas inside nested arguments do not separate; the results are views into the given name.
 */
#include "classdump/types/objc_type.hpp"

namespace kuv::classdump {

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<TemplateName> splitTemplateName(std::string_view name) {
    const size_t open = name.find('<');
    if (open == std::string_view::npos || open == 0) return std::nullopt;
    TemplateName result;
    result.base = name.substr(0, open);
    int depth = 0;
    size_t argumentStart = open + 1;
    for (size_t i = open; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (--depth == 0) {
                const auto last = trimBlanks(name.substr(argumentStart, i - argumentStart));
                // "A<>" yields no arguments, while "A<int,>" yields "int" and an empty one,
                // because a comma has already shown that a list exists.
                if (!last.empty() || !result.arguments.empty()) result.arguments.push_back(last);
                result.suffix = name.substr(i + 1);
                return result;
            }
        } else if (c == ',' && depth == 1) {
            result.arguments.push_back(trimBlanks(name.substr(argumentStart, i - argumentStart)));
            argumentStart = i + 1;
        }
    }
    return std::nullopt;
}

}  // namespace kuv::classdump
