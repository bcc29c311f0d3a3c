/*
 * Turns a parsed type tree into C declaration text by recursion. The declarator, which is the name
 * plus the stars, brackets and parentheses gathered so far, travels inward until a leaf type
 * prints itself and then the declarator. appendVariable adds the BOOL rule and hands over to
 * appendType, which dispatches on the kind and leaves objects, blocks and structures to their own
 * helpers. The role passed to the constructor fixes the settings for expansion and indentation and
 * decides whether the sink and the structure tables are consulted at all.
 */
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

namespace {

std::string_view primitiveName(char code) {
    switch (code) {
        case 'c': return "char";
        case 'i': return "int";
        case 's': return "short";
        case 'l': return "long";
        case 'q': return "long long";
        case 'C': return "unsigned char";
        case 'I': return "unsigned int";
        case 'S': return "unsigned short";
        case 'L': return "unsigned long";
        case 'Q': return "unsigned long long";
        case 'f': return "float";
        case 'd': return "double";
        case 'D': return "long double";
        case 'B': return "_Bool";
        case 'v': return "void";
        case '?': return "void";
        case '*': return "STR";
        case '#': return "Class";
        case ':': return "SEL";
        case '%': return "NXAtom";
        case 't': return "__int128";
        case 'T': return "unsigned __int128";
        // An unknown code still yields a type word, so the declaration keeps its form.
        default: return "void";
    }
}

std::string_view modifierName(char code) {
    switch (code) {
        case 'r': return "const";
        case 'n': return "in";
        case 'N': return "inout";
        case 'o': return "out";
        case 'O': return "bycopy";
        case 'R': return "byref";
        case 'V': return "oneway";
        case 'A': return "_Atomic";
        case 'j': return "_Complex";
        default: return "const";
    }
}

// An unnamed array arrives here with "[4]" as its name and so prints as "int [4]"; without a name
// no trailing space is left.
void appendName(std::string& out, std::optional<std::string_view> name) {
    if (name) {
        out += ' ';
        out += *name;
    }
}

void appendIndent(std::string& out, int level) {
    // A negative level is clamped first, since casting it to size_t would ask for an enormous run
    // of spaces.
    out.append(static_cast<size_t>(level > 0 ? level : 0) * 4, ' ');
}

void appendProtocolList(std::string& out, const std::vector<std::string>& protocols) {
    for (size_t i = 0; i < protocols.size(); ++i) {
        if (i > 0) out += ", ";
        out += protocols[i];
    }
}

}  // namespace

void appendStructureName(std::string& out, std::string_view name) {
    // A name that does not split is printed as it stands. Otherwise the arguments recurse, because
    // each can be a template name itself.
    const auto split = splitTemplateName(name);
    if (!split) {
        out += name;
        return;
    }
    out += split->base;
    out += '<';
    for (size_t i = 0; i < split->arguments.size(); ++i) {
        if (i > 0) out += ", ";
        appendStructureName(out, split->arguments[i]);
    }
    out += '>';
    out += split->suffix;
}

FormatterSettings settingsFor(FormatterRole role) {
    switch (role) {
        case FormatterRole::InstanceVariable:
            // The base level of 1 accounts for the variable already standing one step inside its
            // interface: members of an expanded structure get 8 spaces and its closing brace 4,
            // against 4 and 0 in a structure declaration.
            return {.expandAtLevelZero = false, .expandMarked = true, .baseLevel = 1,
                    .reportsNames = true, .findsTypedefNames = true};
        case FormatterRole::Method:
        case FormatterRole::Property:
            return {.expandAtLevelZero = false, .expandMarked = false, .baseLevel = 0,
                    .reportsNames = true, .findsTypedefNames = true};
        case FormatterRole::StructureDeclaration:
            return {.expandAtLevelZero = true, .expandMarked = true, .baseLevel = 0,
                    .reportsNames = true, .findsTypedefNames = true};
        case FormatterRole::BlockSignature:
            return {.expandAtLevelZero = false, .expandMarked = false, .baseLevel = 0,
                    .reportsNames = false, .findsTypedefNames = false};
    }
    return {};
}

TypeFormatter::TypeFormatter(FormatterRole role, const StructureNames* structures, TypeNameSink* sink)
    : role_(role), settings_(settingsFor(role)), structures_(structures), sink_(sink) {
    // Clearing the pointers here lets the print methods test for null alone instead of looking at
    // the settings again.
    if (!settings_.reportsNames) sink_ = nullptr;
    if (!settings_.findsTypedefNames) structures_ = nullptr;
}

void TypeFormatter::appendVariable(std::string& out, const ObjCType& type,
                                   std::optional<std::string_view> name) const {
    // The test covers the whole variable only. A pointer to "c" goes through appendType and prints
    // "char *x", not "BOOL *x".
    if (type.isBareChar()) {
        out += "BOOL";
        appendName(out, name);
        return;
    }
    appendType(out, type, name, 0);
}

void TypeFormatter::appendType(std::string& out, const ObjCType& type,
                               std::optional<std::string_view> name, int level) const {
    switch (type.kind) {
        case TypeKind::Primitive:
            out += primitiveName(type.code);
            appendName(out, name);
            return;
        case TypeKind::Modifier:
            out += modifierName(type.code);
            out += ' ';
            // The level is passed on unchanged, as it is for pointers and arrays; only structure
            // members go one level deeper.
            if (const ObjCType* held = type.heldType()) appendType(out, *held, name, level);
            return;
        case TypeKind::Pointer: {
            const ObjCType* held = type.heldType();
            std::string wrapped;
            // Brackets bind tighter than a star, so a pointer to an array needs parentheses:
            // "^[4i]" named x becomes "(*x)", then "(*x)[4]", then "int (*x)[4]". Without them
            // "int *x[4]" would declare an array of four pointers.
            const bool parenthesize = held && held->kind == TypeKind::Array;
            if (parenthesize) wrapped += '(';
            wrapped += '*';
            if (name) wrapped += *name;
            if (parenthesize) wrapped += ')';
            if (held) appendType(out, *held, wrapped, level);
            return;
        }
        case TypeKind::FunctionPointer:
            // The encoding "^?" carries no signature, so a placeholder type name stands in for it.
            out += "XQUnknownFunctionPointerType";
            appendName(out, name);
            return;
        case TypeKind::Array: {
            std::string wrapped;
            // The bracket goes after whatever is already wrapped, so outer dimensions come first:
            // "[2[3i]]" named a grows to "a[2]", then "a[2][3]", and prints "int a[2][3]".
            if (name) wrapped += *name;
            wrapped += '[';
            wrapped += type.count;
            wrapped += ']';
            if (const ObjCType* held = type.heldType()) appendType(out, *held, wrapped, level);
            return;
        }
        case TypeKind::BitField:
            // The encoding gives only the width, so the base type is fixed: "b3" named flag prints
            // "unsigned int flag:3". Without a name the result is "unsigned int :3", which C
            // accepts as padding.
            out += "unsigned int ";
            if (name) out += *name;
            out += ':';
            out += type.count;
            return;
        case TypeKind::Object:
            appendObject(out, type, name);
            return;
        case TypeKind::Block:
            appendBlock(out, type, name);
            return;
        case TypeKind::Structure:
        case TypeKind::Union:
            appendStructure(out, type, name, level);
            return;
    }
}

void TypeFormatter::appendObject(std::string& out, const ObjCType& type,
                                 std::optional<std::string_view> name) const {
    if (sink_) {
        if (!type.name.empty()) sink_->addClassName(type.name);
        for (const auto& protocol : type.protocols) sink_->addProtocolName(protocol);
    }
    // An object without a class is an id, which is already a pointer and takes no star.
    if (type.name.empty()) {
        out += "id";
        if (!type.protocols.empty()) {
            out += " <";
            appendProtocolList(out, type.protocols);
            out += '>';
        }
        appendName(out, name);
        return;
    }
    out += type.name;
    if (!type.protocols.empty()) {
        out += '<';
        appendProtocolList(out, type.protocols);
        out += '>';
    }
    // The name follows the star directly, so a wrapped "*x" gives "NSString **x".
    out += " *";
    if (name) out += *name;
}

void TypeFormatter::appendBlock(std::string& out, const ObjCType& type,
                                std::optional<std::string_view> name) const {
    // The first entry is the return type, the second the block itself, which is its own hidden
    // first argument, and the parameters start at index 2. The types "v", "@?", "i" print as "void
    // (^)(int)"; with two entries or fewer the parameter list is "void".
    if (type.blockTypes.empty()) {
        out += "XQUnknownBlockType";
        appendName(out, name);
        return;
    }
    // The variable name has no place in this form and is dropped.
    const TypeFormatter signature(FormatterRole::BlockSignature, nullptr, nullptr);
    signature.appendVariable(out, type.blockTypes.front(), std::nullopt);
    out += " (^)(";
    if (type.blockTypes.size() <= 2) {
        out += "void";
    } else {
        for (size_t i = 2; i < type.blockTypes.size(); ++i) {
            if (i > 2) out += ", ";
            signature.appendVariable(out, type.blockTypes[i], std::nullopt);
        }
    }
    out += ')';
}

void TypeFormatter::appendStructure(std::string& out, const ObjCType& type,
                                    std::optional<std::string_view> name, int level) const {
    StructureLookup lookup;
    if (structures_) lookup = structures_->lookupStructure(type);
    // The outermost structure of a declaration must print its body; its typedef name here would
    // only refer to the very thing being declared.
    const bool declarationTop = role_ == FormatterRole::StructureDeclaration && level == 0;
    // Without tables the lookup keeps its defaults, marked and without a typedef name, so this
    // shortcut is not taken.
    if (!declarationTop && !lookup.markedForExpansion && lookup.typedefName) {
        out += *lookup.typedefName;
        appendName(out, name);
        return;
    }
    // Being marked is not enough: the role must allow expansion too, and a type without a member
    // list prints just its keyword and name.
    const bool expand = type.hasMembers &&
                        ((settings_.expandMarked && lookup.markedForExpansion) ||
                         (settings_.expandAtLevelZero && level == 0));
    out += type.kind == TypeKind::Union ? "union" : "struct";
    if (!type.isAnonymous()) {
        out += ' ';
        appendStructureName(out, type.name);
    }
    if (expand) {
        out += " {\n";
        for (const auto& member : type.members) {
            // Indentation follows the nesting: in an instance variable, a structure expanded at
            // level 1 puts its members at 12 spaces and its closing brace at 8.
            appendIndent(out, level + 1 + settings_.baseLevel);
            // Members bypass appendVariable, so a "c" member prints as "char", not "BOOL".
            appendType(out, member.type,
                       member.name ? std::optional<std::string_view>(*member.name) : std::nullopt,
                       level + 1);
            out += ";\n";
        }
        appendIndent(out, level + settings_.baseLevel);
        out += '}';
    }
    appendName(out, name);
}

}  // namespace kuv::classdump
