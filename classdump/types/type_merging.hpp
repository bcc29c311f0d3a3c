// Merging of two parsed types that describe the same thing with different
// detail: an id and a typed object, a structure with and without member
// names, a structure with and without its member list.
#pragma once

#include <cstddef>

#include "classdump/types/objc_type.hpp"

namespace kuv::classdump {

// Filling a structure that lacks its members copies the other's members.
// Hostile encodings could make such copies grow without end (each merged
// result copied into the next), so every merge draws the nodes it copies
// from a budget, and no merge may nest a type deeper than a parse could.
struct MergeBudget {
    size_t nodes = 0;
};

// Merges `second` into `first` when the two can merge: names that `first`
// lacks (member names, the class of an id, a member list) come from
// `second`. Returns false and leaves `first` unchanged when they cannot, or
// when the copy would exceed the budget. `level` is the nesting level of
// `first` within the tree that holds it.
bool mergeTypes(ObjCType& first, const ObjCType& second, MergeBudget& budget, int level = 0);

// Whether mergeTypes would succeed (the budget is not drawn from).
bool canMergeTypes(const ObjCType& first, const ObjCType& second, const MergeBudget& budget,
                   int level = 0);

// Nodes of a type tree (held types, members, block signature types).
size_t typeNodeCount(const ObjCType& type);
// Levels below the root: 0 for a leaf.
int typeHeight(const ObjCType& type);

// "$..." structure and union names become "?" throughout the tree.
void makeDollarNamesAnonymous(ObjCType& type);

// A structure or union whose encoding lists at least one member. "{X=}",
// as compilers write incomplete types, lists none and counts as "{X}".
inline bool listsMembers(const ObjCType& type) {
    return type.isStructureOrUnion() && !type.members.empty();
}

// "?" for names beginning with "$", the name itself otherwise.
inline bool sameStructureName(const std::string& a, const std::string& b) {
    const bool aDollar = !a.empty() && a.front() == '$';
    const bool bDollar = !b.empty() && b.front() == '$';
    if (aDollar || bDollar) return (aDollar || a == "?") && (bDollar || b == "?");
    return a == b;
}

}  // namespace kuv::classdump
