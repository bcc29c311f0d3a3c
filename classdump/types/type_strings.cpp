/*
 * Encodes a parsed type again in one recursive walk, where a flag decides whether member and class
 * names are written. The full and bare functions are thin wrappers that set this flag, and the
 * append forms let a caller extend an existing string. Types that differ only in those names
 * therefore share a bare string but not a full one.
 */
#include "classdump/types/type_strings.hpp"

#include <algorithm>

namespace kuv::classdump {

namespace {

void appendStructureName(std::string& out, const std::string& name) {
    // Names beginning with "$" all collapse to "?", so structures that differ only in such names
    // get the same key.
    if (!name.empty() && name.front() == '$') {
        out += '?';
    } else {
        out += name;
    }
}

void appendTypeString(std::string& out, const ObjCType& type, bool withNames) {
    switch (type.kind) {
        case TypeKind::Primitive:
            out += type.code;
            return;
        case TypeKind::Modifier:
        case TypeKind::Pointer:
            out += type.code;
            if (const ObjCType* held = type.heldType()) appendTypeString(out, *held, withNames);
            return;
        case TypeKind::FunctionPointer:
            out += "^?";
            return;
        case TypeKind::Array:
            out += '[';
            out += type.count;
            if (const ObjCType* held = type.heldType()) appendTypeString(out, *held, withNames);
            out += ']';
            return;
        case TypeKind::BitField:
            out += 'b';
            out += type.count;
            return;
        case TypeKind::Object:
            out += '@';
            if (withNames && !type.name.empty()) {
                out += '"';
                out += type.name;
                out += '"';
            }
            return;
        case TypeKind::Block:
            // The signature is left out even in the full form, so blocks with different parameters
            // encode alike.
            out += "@?";
            return;
        case TypeKind::Structure:
        case TypeKind::Union: {
            const bool isStructure = type.kind == TypeKind::Structure;
            out += isStructure ? '{' : '(';
            if (!type.name.empty()) {
                appendStructureName(out, type.name);
                // The equals sign depends on actual members, so "{X=}" and "{X}" both encode as
                // "{X}" and share one key.
                if (!type.members.empty()) out += '=';
            }
            for (const ObjCMember& member : type.members) {
                if (withNames && member.name) {
                    out += '"';
                    out += *member.name;
                    out += '"';
                }
                appendTypeString(out, member.type, withNames);
            }
            out += isStructure ? '}' : ')';
            return;
        }
    }
}

}  // namespace

void appendFullTypeString(std::string& out, const ObjCType& type) { appendTypeString(out, type, true); }
void appendBareTypeString(std::string& out, const ObjCType& type) { appendTypeString(out, type, false); }

std::string fullTypeString(const ObjCType& type) {
    std::string out;
    appendFullTypeString(out, type);
    return out;
}

std::string bareTypeString(const ObjCType& type) {
    std::string out;
    appendBareTypeString(out, type);
    return out;
}

int structureDepth(const ObjCType& type) {
    // Holders are looked through before the structure test and add nothing:
    // {CGRect={CGPoint=dd}{CGSize=dd}} has depth 2, and so has a pointer to it.
    if (const ObjCType* held = type.heldType()) return structureDepth(*held);
    if (!type.isStructureOrUnion()) return 0;
    int deepest = 0;
    for (const ObjCMember& member : type.members) deepest = std::max(deepest, structureDepth(member.type));
    return deepest + 1;
}

}  // namespace kuv::classdump
