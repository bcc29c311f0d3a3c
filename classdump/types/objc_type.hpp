// The parsed form of one Objective-C runtime type encoding. Structures carry
// their member names and the typed objects their class names, so that the
// structure analysis can merge and name them and the formatter can print them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace kuv::classdump {

enum class TypeKind : uint8_t {
    Primitive,        // one character: c i s l q C I S L Q f d D B v ? * # : % t T
    Modifier,         // r n N o O R V A j before a held type
    Pointer,          // ^ before a held type
    FunctionPointer,  // ^?
    Array,            // [count element]
    BitField,         // b width
    Object,           // @, @"Class", @"<Proto>", @"Class<Proto>"
    Block,            // @? with or without <signature>
    Structure,        // {name=members}
    Union,            // (name=members)
};

struct ObjCMember;

struct ObjCType {
    TypeKind kind = TypeKind::Primitive;
    // The encoding character: the primitive or modifier character, '^', '[',
    // 'b', '@', '{' or '('.
    char code = 'v';

    // Structure or union name as encoded ("CGRect", "?", "vector<int>", may
    // be empty); the class name of a typed object (empty for a plain id).
    std::string name;
    std::vector<std::string> protocols;  // id or typed object, encoding order

    // Array count or bit-field width, digits as encoded.
    std::string count;

    // Pointer target, array element or modified type: exactly one entry for
    // those kinds, none otherwise.
    std::vector<ObjCType> held;

    // Structure and union members; "{CGRect}" and "{CGRect=}" both have none.
    std::vector<ObjCMember> members;
    bool hasMembers = false;

    // A block's own type list: return type, the block itself, then its
    // parameters. Empty for a block without signature.
    std::vector<ObjCType> blockTypes;

    bool isStructureOrUnion() const { return kind == TypeKind::Structure || kind == TypeKind::Union; }
    bool isId() const { return kind == TypeKind::Object && name.empty(); }
    // "?", empty or beginning with "$".
    bool isAnonymous() const { return name.empty() || name == "?" || name.front() == '$'; }
    bool isBareChar() const { return kind == TypeKind::Primitive && code == 'c'; }
    const ObjCType* heldType() const { return held.empty() ? nullptr : &held.front(); }
};

struct ObjCMember {
    std::optional<std::string> name;
    ObjCType type;
};

// A structure name with template arguments, "vector<int, std::allocator<int> >::iterator"
// seen as base "vector", arguments "int" and "std::allocator<int>", suffix "::iterator".
struct TemplateName {
    std::string_view base;
    std::vector<std::string_view> arguments;
    std::string_view suffix;
};

// Splits a structure name at its outermost angle brackets; nullopt when the
// name has no template arguments (or its brackets do not balance).
std::optional<TemplateName> splitTemplateName(std::string_view name);

}  // namespace kuv::classdump
