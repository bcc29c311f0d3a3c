// The runtime's property attribute string ("T@\"NSString\",C,N,V_name") taken
// apart, and the property line built from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classdump/types/objc_type.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

struct PropertyAttributes {
    bool beginsWithType = false;    // the string starts with "T"
    std::optional<ObjCType> type;   // absent when the type cannot be parsed
    std::string_view afterType;     // attribute list after the type, less its leading ","
    std::vector<std::string> words;  // "readonly", "copy", "getter=x", ... in string order
    std::vector<std::string_view> unknown;
    std::optional<std::string_view> getter;
    std::optional<std::string_view> setter;
    std::optional<std::string_view> backingVariable;
    bool readOnly = false;
    bool weak = false;
    bool dynamic = false;
};

PropertyAttributes parsePropertyAttributes(std::string_view attributes);

// Selectors that bring the property out in place of an instance method: the
// getter, and the setter unless the property is read-only.
struct PropertyAccessors {
    std::string getter;
    std::optional<std::string> setter;
};
PropertyAccessors propertyAccessors(std::string_view propertyName, const PropertyAttributes& attributes);

// The property line (or its error comment), with the comment lines for
// unknown attributes. `attributes.type` is printed as it stands.
void appendPropertyText(std::string& out, std::string_view propertyName,
                        std::string_view attributeString, const PropertyAttributes& attributes,
                        const TypeFormatter& formatter);

}  // namespace kuv::classdump
