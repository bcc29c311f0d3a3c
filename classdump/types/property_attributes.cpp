/*
 * Takes a property attribute string apart and writes the property line from the pieces. The type
 * comes first and must parse before the comma-separated attributes are read, so a failed type
 * leaves every later field at its default and appendPropertyText writes an error comment instead.
 * propertyAccessors works from the same parsed attributes to give the selectors. The string_view
 * fields point into the attribute string, which must outlive the result.
 */
#include "classdump/types/property_attributes.hpp"

#include <utf8proc.h>

#include "classdump/types/type_encoding_parser.hpp"

namespace kuv::classdump {

namespace {

// Length as the original tool counted characters: UTF-16 code units.
size_t utf16Length(std::string_view text) {
    // Continuation bytes add nothing, and every other byte adds one unit. A four-byte sequence
    // adds two through its lead byte, so a two-byte letter counts 1 and a character outside the
    // basic plane counts 2.
    size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0 && byte <= 0xF7) ++units;  // lead of a surrogate pair
    }
    return units;
}

// "set" + name with its first character in upper case + ":".
std::string defaultSetter(std::string_view name) {
    std::string setter = "set";
    utf8proc_int32_t first = -1;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
                                         static_cast<utf8proc_ssize_t>(name.size()), &first);
    // "title" gives "setTitle:". An empty name or one that starts with invalid UTF-8 is appended
    // unchanged, so the empty name gives "set:". The original is skipped by the length read, since
    // the upper-case form may take a different number of bytes.
    if (length > 0 && first >= 0) {
        utf8proc_uint8_t encoded[4];
        const auto written = utf8proc_encode_char(utf8proc_toupper(first), encoded);
        setter.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(written));
        setter += name.substr(static_cast<size_t>(length));
    } else {
        setter += name;
    }
    setter += ':';
    return setter;
}

}  // namespace

PropertyAttributes parsePropertyAttributes(std::string_view attributes) {
    PropertyAttributes result;
    if (attributes.empty() || attributes.front() != 'T') return result;
    result.beginsWithType = true;
    auto parsed = parseLeadingTypeEncoding(attributes.substr(1));
    if (!parsed) return result;
    result.type = std::move(*parsed.value);
    // The type may itself contain commas, so the attribute list starts where the type parser
    // stopped. For T@"NSString",C,N the parser consumes 11 characters, and the rest after its
    // comma is "C,N".
    std::string_view rest = attributes.substr(1 + parsed.consumed);
    if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    result.afterType = rest;
    if (rest.empty()) return result;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view attribute = rest.substr(0, comma);
        // An empty piece, as in "C,,N", gets the code NUL and ends up among the unknown
        // attributes.
        const char code = attribute.empty() ? '\0' : attribute.front();
        const std::string_view value = attribute.empty() ? attribute : attribute.substr(1);
        switch (code) {
            case 'T': break;
            case 'R':
                result.readOnly = true;
                result.words.emplace_back("readonly");
                break;
            case 'C': result.words.emplace_back("copy"); break;
            case '&': result.words.emplace_back("retain"); break;
            case 'N': result.words.emplace_back("nonatomic"); break;
            case 'G':
                result.getter = value;
                result.words.push_back("getter=" + std::string(value));
                break;
            case 'S':
                result.setter = value;
                result.words.push_back("setter=" + std::string(value));
                break;
            case 'V': result.backingVariable = value; break;
            // W and P set the same flag, so the later one in the string decides.
            case 'W': result.weak = true; break;
            case 'P': result.weak = false; break;
            case 'D': result.dynamic = true; break;
            default: result.unknown.push_back(attribute); break;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return result;
}

PropertyAccessors propertyAccessors(std::string_view propertyName, const PropertyAttributes& attributes) {
    PropertyAccessors accessors;
    accessors.getter = attributes.getter ? std::string(*attributes.getter) : std::string(propertyName);
    // A read-only property gets no setter, even when the string names one.
    if (!attributes.readOnly) {
        accessors.setter = attributes.setter ? std::string(*attributes.setter) : defaultSetter(propertyName);
    }
    return accessors;
}

void appendPropertyText(std::string& out, std::string_view propertyName,
                        std::string_view attributeString, const PropertyAttributes& attributes,
                        const TypeFormatter& formatter) {
    if (!attributes.type) {
        if (attributes.beginsWithType) {
            out += "// Error parsing type for property ";
            out += propertyName;
            out += ":\n";
        } else {
            out += "// Error: Property attributes should begin with the type ('T') attribute, property name: ";
            out += propertyName;
            out += '\n';
        }
        out += "// Property attributes: ";
        out += attributeString;
        out += "\n\n";
        return;
    }
    if (attributes.words.empty()) {
        out += "@property ";
    } else {
        out += "@property(";
        for (size_t i = 0; i < attributes.words.size(); ++i) {
            if (i > 0) out += ", ";
            out += attributes.words[i];
        }
        out += ") ";
    }
    if (attributes.weak) out += "__weak ";
    formatter.appendVariable(out, *attributes.type, propertyName);
    out += ';';
    // A dynamic property gets the @dynamic comment even if a backing variable is also recorded.
    if (attributes.dynamic) {
        out += " // @dynamic ";
        out += propertyName;
        out += ';';
    } else if (attributes.backingVariable) {
        out += " // @synthesize ";
        out += propertyName;
        // Variable "_title" for property "title" gives "title=_title"; an equal name is written
        // once.
        if (*attributes.backingVariable != propertyName) {
            out += '=';
            out += *attributes.backingVariable;
        }
        out += ';';
    }
    out += '\n';
    if (!attributes.unknown.empty()) {
        out += "// Preceding property had unknown attributes: ";
        for (size_t i = 0; i < attributes.unknown.size(); ++i) {
            if (i > 0) out += ',';
            out += attributes.unknown[i];
        }
        out += '\n';
        // Up to 80 units the whole string is repeated; beyond that the type is left out.
        if (utf16Length(attributeString) <= 80) {
            out += "// Original attribute string: ";
            out += attributeString;
        } else {
            out += "// Original attribute string (following type): ";
            out += attributes.afterType;
        }
        out += "\n\n";
    }
}

}  // namespace kuv::classdump
