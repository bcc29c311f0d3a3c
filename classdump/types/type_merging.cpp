/*
 * Merges two type trees in two passes. checkMerge walks the pair without changing it, rejects
 * mismatches and adds up the nodes a merge would copy. Only when it succeeds and the sum fits the
 * budget does mergeChecked walk the pair again and fill the gaps in the first tree. The second
 * pass repeats none of the tests, so it may only follow a successful check of the same unchanged
 * pair.
 */
#include "classdump/types/type_merging.hpp"

#include <algorithm>

#include "classdump/types/type_encoding_parser.hpp"

namespace kuv::classdump {

namespace {

int membersHeight(const std::vector<ObjCMember>& members) {
    int height = 0;
    // The added 1 is the step from the owner down to the member: a lone int member gives 1, an
    // empty list 0.
    for (const ObjCMember& member : members) height = std::max(height, typeHeight(member.type) + 1);
    return height;
}

size_t membersNodeCount(const std::vector<ObjCMember>& members) {
    size_t count = 0;
    for (const ObjCMember& member : members) count += typeNodeCount(member.type);
    return count;
}

// Checks the whole pair before anything changes; `copied` sums the nodes
// that filling member lists would copy.
bool checkMerge(const ObjCType& first, const ObjCType& second, int level, size_t& copied) {
    if (first.kind == TypeKind::Object && second.kind == TypeKind::Object) {
        // An id merges with a typed object; two typed objects only when they
        // name the same class.
        if (first.name.empty() || second.name.empty()) return true;
        return first.name == second.name;
    }
    if (first.kind != second.kind || first.code != second.code) return false;
    if (first.held.size() != second.held.size()) return false;
    if (!first.held.empty() && !checkMerge(first.held.front(), second.held.front(), level + 1, copied))
        return false;
    if (!first.isStructureOrUnion()) return true;
    if (!sameStructureName(first.name, second.name)) return false;
    if (!first.members.empty()) {
        // Filling goes one way: a first type with members does not match a second that lists none.
        if (second.members.size() != first.members.size()) return false;
        for (size_t i = 0; i < first.members.size(); ++i) {
            const ObjCMember& a = first.members[i];
            const ObjCMember& b = second.members[i];
            if (a.name && b.name && *a.name != *b.name) return false;
            if (!checkMerge(a.type, b.type, level + 1, copied)) return false;
        }
        return true;
    }
    if (!second.members.empty()) {
        // The copied members will hang below this level, so both depths count: at level 158 a
        // height of 2 just fits the limit of 160, and 3 is refused.
        if (level + membersHeight(second.members) > kMaxTypeNesting) return false;
        // The sum is shared by the whole recursion, so several small fills in one pair are charged
        // together.
        copied += membersNodeCount(second.members);
    }
    return true;
}

void mergeChecked(ObjCType& first, const ObjCType& second) {
    if (first.kind == TypeKind::Object) {
        if (first.name.empty() && !second.name.empty()) first.name = second.name;
        return;
    }
    // Taking the second type's front, and indexing its members below, relies on the equal sizes
    // that checkMerge established.
    if (!first.held.empty()) mergeChecked(first.held.front(), second.held.front());
    if (!first.isStructureOrUnion()) return;
    if (first.members.empty()) {
        if (!second.members.empty()) {
            first.members = second.members;
            // The flag must follow the list, because the formatter expands a structure only when
            // it is set.
            first.hasMembers = true;
        }
        return;
    }
    for (size_t i = 0; i < first.members.size(); ++i) {
        ObjCMember& a = first.members[i];
        const ObjCMember& b = second.members[i];
        if (!a.name && b.name) a.name = b.name;
        mergeChecked(a.type, b.type);
    }
}

}  // namespace

bool canMergeTypes(const ObjCType& first, const ObjCType& second, const MergeBudget& budget, int level) {
    size_t copied = 0;
    return checkMerge(first, second, level, copied) && copied <= budget.nodes;
}

bool mergeTypes(ObjCType& first, const ObjCType& second, MergeBudget& budget, int level) {
    size_t copied = 0;
    if (!checkMerge(first, second, level, copied) || copied > budget.nodes) return false;
    // The comparison above keeps this unsigned subtraction from wrapping.
    budget.nodes -= copied;
    mergeChecked(first, second);
    return true;
}

size_t typeNodeCount(const ObjCType& type) {
    size_t count = 1;
    for (const ObjCType& held : type.held) count += typeNodeCount(held);
    count += membersNodeCount(type.members);
    for (const ObjCType& blockType : type.blockTypes) count += typeNodeCount(blockType);
    return count;
}

int typeHeight(const ObjCType& type) {
    int height = membersHeight(type.members);
    for (const ObjCType& held : type.held) height = std::max(height, typeHeight(held) + 1);
    for (const ObjCType& blockType : type.blockTypes) height = std::max(height, typeHeight(blockType) + 1);
    return height;
}

void makeDollarNamesAnonymous(ObjCType& type) {
    if (type.isStructureOrUnion() && !type.name.empty() && type.name.front() == '$') type.name.assign(1, '?');
    for (ObjCType& held : type.held) makeDollarNamesAnonymous(held);
    for (ObjCMember& member : type.members) makeDollarNamesAnonymous(member.type);
}

}  // namespace kuv::classdump
