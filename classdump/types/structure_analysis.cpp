/*
 * Gathers the structures and unions in an image's ivar and method types, merges those that agree,
 * and decides which get a declaration, which get an invented typedef name and which may be written
 * out in place. Registration fills the tables; finishRegistration then collects nested structures,
 * merges them depth by depth, counts uses and names the entries, in that order, since each step
 * reads what the one before left. After that the entries stay fixed, and lookups, print
 * preparation and the section writer read them. Structures and unions take the same steps in
 * separate tables but share one analysis budget.
 */
#include "classdump/types/structure_analysis.hpp"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "classdump/class_interface_dumper.hpp"
#include "classdump/types/type_encoding_parser.hpp"
#include "classdump/types/type_hash_tag.hpp"
#include "classdump/types/type_merging.hpp"
#include "classdump/types/type_strings.hpp"

namespace kuv::classdump {

namespace {

// Growth that merges may add while the tables are built, on top of four
// times the registered types; and per printed declaration.
constexpr size_t kAnalysisMergeAllowance = size_t{1} << 16;
// Each prepare() call starts a new budget of this size, 65536 nodes, so printing one type takes
// nothing from the next. The analysis merges all draw on the single budget in State.
constexpr size_t kPrintMergeAllowance = size_t{1} << 16;

// The kind decides the lookup key and the output section. Named entries are found by name,
// Anonymous ones by bare type string, Ambiguous and Conflicting ones by full type string.
// Ambiguous means that anonymous structures with the same bare string did not merge. Conflicting
// means the same for one name, or that the name turned up at more than one depth. Template is a
// Named entry that nameAndMark() converts; it is still found by name.
enum class EntryKind : uint8_t { Named, Template, Anonymous, Ambiguous, Conflicting };

// One structure or union as the counting step left it.
struct Entry {
    EntryKind kind = EntryKind::Named;
    ObjCType type;
    // Registered uses, plus one for each member of another entry that leads to this structure.
    size_t count = 0;
    bool usedInMethod = false;
    // Set before the members are walked, so a holder adds to its nested structures once, however
    // often it is used itself, and a structure that leads back to itself ends the recursion.
    bool counted = false;
    bool markedForExpansion = false;
    // Empty for a Named entry, which lookupStructure() reports as a null typedef name.
    std::string typedefName;
    // Keys of the depth order, taken when typedef names are given.
    int depth = 0;
    std::string bare;
    std::string full;
};

// One distinct outer structure as the registered types wrote it. Structures inside its members get
// no record here; collect() finds them later.
struct Registered {
    ObjCType type;
    std::string full;
    size_t count = 0;
    bool usedInMethod = false;
};

// During mergeDepth() the type takes in merge results, while depth, bare and full keep the values
// of the structure as it was collected.
struct Collected {
    ObjCType type;
    int depth = 0;
    std::string bare;
    std::string full;
};

struct Table {
    explicit Table(std::string_view base) : baseName(base) {}

    std::string_view baseName;

    std::vector<Registered> registered;
    // Holds positions rather than pointers, because the vector may reallocate while types are
    // still being added.
    std::unordered_map<std::string, size_t> registeredByFull;

    std::vector<Collected> collected;
    std::unordered_map<std::string, size_t> collectedByFull;

    // Results of the merging step.
    std::unordered_map<std::string, ObjCType> namedResults;      // by name
    std::unordered_map<std::string, ObjCType> anonymousResults;  // by bare type string
    // A name in this set has no entry in namedResults any more, and lookups for it go by full type
    // string.
    std::unordered_set<std::string> conflictingNames;
    std::unordered_set<std::string> ambiguousFullStrings;

    // Entries of the counting step. An entry may stand under several full
    // type strings (as registered, as counted, with invented member names).
    std::vector<std::unique_ptr<Entry>> entries;
    // These maps borrow from entries. Each Entry is a heap object of its own, so the pointers stay
    // valid while that vector grows.
    std::unordered_map<std::string, Entry*> namedEntries;       // by name
    std::unordered_map<std::string, Entry*> anonymousEntries;   // by bare type string
    std::unordered_map<std::string, Entry*> ambiguousEntries;   // by full type string
    std::unordered_map<std::string, Entry*> conflictingEntries; // by full type string
};

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }

// Calls f(node, level) for every structure or union with members in the
// tree, the nested ones before the ones that hold them.
template <class Type, class F>
void forEachStructureWithMembers(Type& type, int level, F&& f) {
    // Follows held types and members but not blockTypes, so structures in a block's signature are
    // not visited. The level counts steps from the root: in "{A=^{B=i}}" A is at 0, the pointer at
    // 1 and B at 2.
    for (auto& held : type.held) forEachStructureWithMembers(held, level + 1, f);
    for (auto& member : type.members) forEachStructureWithMembers(member.type, level + 1, f);
    if (listsMembers(type)) f(type, level);
}

// The structure or union that a member's type holds through pointers,
// arrays and modifiers, when it has members.
const ObjCType* heldStructureWithMembers(const ObjCType& type) {
    // "[4^{A=i}]" leads through the array and the pointer to A. The walk stops at the first type
    // that holds nothing, so it does not enter A's own members.
    const ObjCType* t = &type;
    while (const ObjCType* held = t->heldType()) t = held;
    return listsMembers(*t) ? t : nullptr;
}

bool underscoreNameExpands(const std::string& name) {
    // "_pair" and "__pair" expand, and so does a lone "_", but "_Pair" does not because a capital
    // follows the underscore.
    return !name.empty() && name.front() == '_' && !(name.size() > 1 && isUpperAscii(name[1]));
}

// The part of a name that invented typedef names start with: the name
// without its template arguments.
std::string_view typedefStem(const std::string& name) {
    if (const auto split = splitTemplateName(name)) return split->base;
    return name;
}

void nameUnnamedMembers(ObjCType& type) {
    for (ObjCType& held : type.held) nameUnnamedMembers(held);
    for (ObjCMember& member : type.members) nameUnnamedMembers(member.type);
    if (!type.isStructureOrUnion()) return;
    bool anyUnnamed = false;
    std::unordered_set<std::string_view> taken;
    for (const ObjCMember& member : type.members) {
        if (member.name) {
            // Bit-fields may stay without a name, so they do not call for numbering.
            taken.insert(*member.name);
        } else if (member.type.kind != TypeKind::BitField) {
            anyUnnamed = true;
        }
    }
    if (!anyUnnamed) return;
    // Numbers run through one structure and skip names already present: with a member called
    // _field1 and two unnamed ones, the new names are _field2 and _field3. The counter does not go
    // back, so invented names cannot repeat each other. A nested structure starts again at 1.
    unsigned long number = 1;
    for (ObjCMember& member : type.members) {
        if (member.name || member.type.kind == TypeKind::BitField) continue;
        std::string candidate;
        do {
            candidate = fmt::format("_field{}", number++);
        } while (taken.contains(candidate));
        member.name = std::move(candidate);
    }
}

// Same shape as far as the collecting walk reaches: kind, name, counts,
// member names and the held and member types. Equal full type strings alone
// do not show this ("{=i}" and "{i}" write the same).
bool sameWalkedTree(const ObjCType& a, const ObjCType& b) {
    // protocols, blockTypes and hasMembers are not compared, since collectTree() does not descend
    // through them.
    if (a.kind != b.kind || a.code != b.code || a.count != b.count || a.name != b.name ||
        a.held.size() != b.held.size() || a.members.size() != b.members.size())
        return false;
    for (size_t i = 0; i < a.held.size(); ++i)
        if (!sameWalkedTree(a.held[i], b.held[i])) return false;
    for (size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].name != b.members[i].name) return false;
        if (!sameWalkedTree(a.members[i].type, b.members[i].type)) return false;
    }
    return true;
}

bool depthOrderLess(const Entry* a, const Entry* b) {
    return std::tie(a->depth, a->bare, a->full) < std::tie(b->depth, b->bare, b->full);
}

}  // namespace

struct StructureAnalysis::State {
    // Index 0 holds structures and 1 unions, matching tableFor(). Keeping them apart lets a
    // structure and a union share a name without conflict. The string is the prefix of invented
    // names for anonymous types.
    Table tables[2] = {Table("XQStruct_"), Table("XQUnion_")};
    bool functionPointers = false;
    bool blocks = false;
    bool finished = false;
    MergeBudget budget;

    Table& tableFor(const ObjCType& type) { return tables[type.kind == TypeKind::Union ? 1 : 0]; }
    const Table& tableFor(const ObjCType& type) const {
        return tables[type.kind == TypeKind::Union ? 1 : 0];
    }

    void registerStructure(const ObjCType& structure, bool usedInMethod, size_t uses);
    void collect();
    void collectTree(const ObjCType& node);
    void mergeDepth(Table& table, int depth);
    void mergeWithResults(ObjCType& root);
    const ObjCType* resultFor(const ObjCType& structure) const;
    Entry& addEntry(Table& table, EntryKind kind, const ObjCType& type);
    void addConflicting(Table& table, const ObjCType& type);
    void count();
    Entry* countStructure(const ObjCType& structure, size_t count, bool usedInMethod);
    void nameAndMark();
    const Entry* findEntry(const ObjCType& structure) const;

    std::string declaration(const Entry& entry, const TypeFormatter& formatter, bool anonymous) const;
    void appendSections(std::string& out, const Table& table, std::string_view named,
                        std::string_view typedefd, const TypeFormatter& formatter) const;
    void prepare(ObjCType& type) const;
};

void StructureAnalysis::State::registerStructure(const ObjCType& structure, bool usedInMethod,
                                                 size_t uses) {
    Table& table = tableFor(structure);
    // The type string already writes "$" names as "?"; copy only new types.
    std::string full = fullTypeString(structure);
    // Equal full strings share one record, so a structure met in several encodings is stored once
    // with its uses added up. The method flag sticks once any of those uses came from a method.
    auto [it, inserted] = table.registeredByFull.try_emplace(full, table.registered.size());
    if (inserted) {
        ObjCType copy = structure;
        makeDollarNamesAnonymous(copy);
        table.registered.push_back(Registered{std::move(copy), std::move(full), 0, false});
    }
    Registered& entry = table.registered[it->second];
    entry.count += uses;
    entry.usedInMethod = entry.usedInMethod || usedInMethod;
}

void StructureAnalysis::State::collectTree(const ObjCType& node) {
    std::string full;
    if (listsMembers(node)) {
        Table& table = tableFor(node);
        full = fullTypeString(node);
        // Repeated structures are common: a tree already collected as it
        // stands holds nothing new, and its nested strings need no rebuilding.
        const auto found = table.collectedByFull.find(full);
        if (found != table.collectedByFull.end() &&
            sameWalkedTree(table.collected[found->second].type, node))
            return;
    }
    // A node with a known string but a different tree still has its children walked, as they may
    // be new. The node itself is then dropped, because its string is already taken.
    for (const ObjCType& held : node.held) collectTree(held);
    for (const ObjCMember& member : node.members) collectTree(member.type);
    if (!listsMembers(node)) return;
    Table& table = tableFor(node);
    auto [it, inserted] = table.collectedByFull.try_emplace(full, table.collected.size());
    if (!inserted) return;
    table.collected.push_back(Collected{node, structureDepth(node), bareTypeString(node), std::move(full)});
}

void StructureAnalysis::State::collect() {
    for (Table& owner : tables)
        for (const Registered& registered : owner.registered) collectTree(registered.type);
}

// Null means that no result has been settled for this name or shape, or that it turned out
// conflicting or ambiguous. Such structures stay as they are during later merges.
const ObjCType* StructureAnalysis::State::resultFor(const ObjCType& structure) const {
    const Table& table = tableFor(structure);
    if (structure.isAnonymous()) {
        if (table.anonymousResults.empty()) return nullptr;
        const auto it = table.anonymousResults.find(bareTypeString(structure));
        return it == table.anonymousResults.end() ? nullptr : &it->second;
    }
    const auto it = table.namedResults.find(structure.name);
    return it == table.namedResults.end() ? nullptr : &it->second;
}

void StructureAnalysis::State::mergeWithResults(ObjCType& root) {
    // Nested structures take their results before their holder is looked up, so the bare string of
    // an anonymous holder is built from members that are already merged.
    forEachStructureWithMembers(root, 0, [&](ObjCType& node, int level) {
        if (const ObjCType* result = resultFor(node)) mergeTypes(node, *result, budget, level);
    });
}

Entry& StructureAnalysis::State::addEntry(Table& table, EntryKind kind, const ObjCType& type) {
    auto& entry = table.entries.emplace_back(std::make_unique<Entry>());
    entry->kind = kind;
    entry->type = type;
    return *entry;
}

void StructureAnalysis::State::addConflicting(Table& table, const ObjCType& type) {
    std::string full = fullTypeString(type);
    // Several members of a failed group, or a result from an earlier depth, may write the same
    // full string; one entry stands for them all.
    if (table.conflictingEntries.contains(full)) return;
    Entry& entry = addEntry(table, EntryKind::Conflicting, type);
    table.conflictingEntries.emplace(std::move(full), &entry);
}

void StructureAnalysis::State::mergeDepth(Table& table, int depth) {
    // These pointers stay valid because nothing is added to collected while a depth is being
    // merged.
    std::vector<Collected*> items;
    for (Collected& collected : table.collected)
        if (collected.depth == depth) items.push_back(&collected);
    if (items.empty()) return;
    // Registration order comes from hash map iteration. Sorting keeps that order from deciding
    // which structure leads a group and in what sequence the others merge into it.
    std::sort(items.begin(), items.end(), [](const Collected* a, const Collected* b) {
        return std::tie(a->bare, a->full) < std::tie(b->bare, b->full);
    });

    // All items take the results of smaller depths before grouping, since that can change the bare
    // strings that anonymous structures are grouped by.
    for (Collected* item : items) mergeWithResults(item->type);

    // Groups in the order of their first structure.
    struct Group {
        bool named = false;
        std::string key;
        std::vector<Collected*> members;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> namedGroups;
    std::unordered_map<std::string, size_t> anonymousGroups;
    for (Collected* item : items) {
        const bool named = !item->type.isAnonymous();
        std::string key = named ? item->type.name : bareTypeString(item->type);
        auto& index = named ? namedGroups : anonymousGroups;
        auto [it, inserted] = index.try_emplace(key, groups.size());
        if (inserted) groups.push_back(Group{named, std::move(key), {}});
        groups[it->second].members.push_back(item);
    }

    for (Group& group : groups) {
        // The group is folded into a copy of its first member. On the first failure the copy is
        // given up, and the members, which the fold leaves untouched, are recorded one by one.
        ObjCType result = group.members.front()->type;
        bool merged = true;
        for (size_t i = 1; i < group.members.size() && merged; ++i)
            merged = mergeTypes(result, group.members[i]->type, budget);

        if (!group.named) {
            if (merged) {
                table.anonymousResults.insert_or_assign(group.key, std::move(result));
            } else {
                // The strings are taken after the merge with smaller results, because count() also
                // applies the results before it looks a structure up here.
                for (const Collected* member : group.members)
                    table.ambiguousFullStrings.insert(fullTypeString(member->type));
            }
            continue;
        }
        const auto earlier = table.namedResults.find(group.key);
        // A name may settle at one depth only. If "A" gave a result at depth 1 and a group for "A"
        // appears at depth 2, both become conflicting even when each group merged within itself. A
        // group at depth 3 then finds the name in conflictingNames and joins them.
        const bool conflicting = !merged || table.conflictingNames.contains(group.key) ||
                                 earlier != table.namedResults.end();
        if (!conflicting) {
            table.namedResults.emplace(group.key, std::move(result));
            continue;
        }
        // The earlier result moves to the conflicting entries and leaves namedResults, so deeper
        // structures no longer merge with it.
        if (earlier != table.namedResults.end()) {
            addConflicting(table, earlier->second);
            table.namedResults.erase(earlier);
        }
        if (merged) {
            addConflicting(table, result);
        } else {
            for (const Collected* member : group.members) addConflicting(table, member->type);
        }
        table.conflictingNames.insert(group.key);
    }
}

// Finds or creates the entry for a structure, adds the uses, and on the first visit counts what
// its members hold. Returns null for a conflicting name whose full string has no entry; nothing is
// counted then, nested structures included.
Entry* StructureAnalysis::State::countStructure(const ObjCType& structure, size_t count,
                                                bool usedInMethod) {
    Table& table = tableFor(structure);
    Entry* entry = nullptr;
    bool mergedLater = false;
    std::string full = fullTypeString(structure);
    if (structure.isAnonymous()) {
        // An ambiguous structure gets an entry for each full string, since its group could not be
        // reduced to one. Other anonymous structures with the same bare string share a single
        // entry.
        if (table.ambiguousFullStrings.contains(full)) {
            auto [it, inserted] = table.ambiguousEntries.try_emplace(full, nullptr);
            if (inserted) it->second = &addEntry(table, EntryKind::Ambiguous, structure);
            entry = it->second;
        } else {
            auto [it, inserted] = table.anonymousEntries.try_emplace(bareTypeString(structure), nullptr);
            if (inserted) it->second = &addEntry(table, EntryKind::Anonymous, structure);
            entry = it->second;
        }
    } else if (table.conflictingNames.contains(structure.name)) {
        const auto it = table.conflictingEntries.find(full);
        if (it == table.conflictingEntries.end()) return nullptr;
        entry = it->second;
    } else {
        auto [it, inserted] = table.namedEntries.try_emplace(structure.name, nullptr);
        if (inserted) {
            it->second = &addEntry(table, EntryKind::Named, structure);
        } else if (!listsMembers(it->second->type)) {
            // An entry whose type lists no members takes them from a later structure. Its members
            // must then be walked even if it was counted before, which mergedLater brings about.
            mergedLater = mergeTypes(it->second->type, structure, budget);
        }
        entry = it->second;
    }
    entry->count += count;
    entry->usedInMethod = entry->usedInMethod || usedInMethod;
    if (entry->counted && !mergedLater) return entry;
    entry->counted = true;

    // Copies, because the recursion may merge into an entry's type while pointers into its members
    // would still be in use.
    std::vector<ObjCType> nested;
    for (const ObjCMember& member : entry->type.members)
        if (const ObjCType* held = heldStructureWithMembers(member.type)) nested.push_back(*held);
    // Each nested structure gains one use, for the single declaration that shows it. A structure
    // registered with 3 uses and also held by one member of an entry reaches 4, even if that
    // holder is used 200 times.
    for (const ObjCType& structureInMember : nested) countStructure(structureInMember, 1, false);
    return entry;
}

void StructureAnalysis::State::count() {
    struct Work {
        ObjCType type;
        int depth;
        std::string bare;
        std::string full;
        const Registered* registered;
    };
    // The pointers to Registered remain valid because registration has ended and the tables no
    // longer grow.
    std::vector<Work> work;
    for (const Table& table : tables) {
        for (const Registered& registered : table.registered) {
            ObjCType type = registered.type;
            mergeWithResults(type);
            const int depth = structureDepth(type);
            std::string bare = bareTypeString(type);
            std::string full = fullTypeString(type);
            work.push_back(Work{std::move(type), depth, std::move(bare), std::move(full), &registered});
        }
    }
    // The first structure to reach an entry supplies its type, so the order must be fixed. Smaller
    // depths come first, and the strings break ties.
    std::sort(work.begin(), work.end(), [](const Work& a, const Work& b) {
        return std::tie(a.depth, a.bare, a.full) < std::tie(b.depth, b.bare, b.full);
    });
    std::vector<std::pair<const Registered*, Entry*>> counted;
    for (const Work& item : work) {
        Entry* entry = countStructure(item.type, item.registered->count, item.registered->usedInMethod);
        if (entry) counted.emplace_back(item.registered, entry);
    }
    // Method types print as parsed, before the merges: their entries must
    // also be found under the registered strings. Added last, so that they
    // never stand in for an entry of their own.
    for (const auto& [registered, entry] : counted) {
        Table& table = tableFor(registered->type);
        switch (entry->kind) {
            case EntryKind::Ambiguous:
                table.ambiguousEntries.try_emplace(registered->full, entry);
                break;
            case EntryKind::Conflicting:
                table.conflictingEntries.try_emplace(registered->full, entry);
                break;
            case EntryKind::Anonymous:
                // A string known to be ambiguous is looked up by its full form, so it must not
                // claim a place under its bare string.
                if (!table.ambiguousFullStrings.contains(registered->full))
                    table.anonymousEntries.try_emplace(bareTypeString(registered->type), entry);
                break;
            // Merging does not change the key of these entries, which is the name, so they need no
            // second one.
            case EntryKind::Named:
            case EntryKind::Template:
                break;
        }
    }
}

void StructureAnalysis::State::nameAndMark() {
    for (Table& table : tables) {
        for (auto& owned : table.entries) {
            Entry& entry = *owned;
            // The keys are taken before unnamed members get names, so the hash in a typedef name
            // does not depend on invented member names.
            entry.depth = structureDepth(entry.type);
            entry.bare = bareTypeString(entry.type);
            entry.full = fullTypeString(entry.type);
            switch (entry.kind) {
                case EntryKind::Anonymous:
                case EntryKind::Ambiguous:
                    entry.typedefName = fmt::format("{}{}", table.baseName, typeHashTag(entry.full));
                    break;
                case EntryKind::Conflicting:
                    entry.typedefName =
                        fmt::format("{}_{}", typedefStem(entry.type.name), typeHashTag(entry.full));
                    break;
                case EntryKind::Named:
                    // A name with template arguments is no plain identifier, so once a method uses
                    // it a typedef is needed. "vector<int>" becomes "vector_" followed by the hash
                    // tag. Without a method use it stays Named and is declared under its full
                    // name.
                    if (entry.usedInMethod && splitTemplateName(entry.type.name)) {
                        entry.kind = EntryKind::Template;
                        entry.typedefName =
                            fmt::format("{}_{}", typedefStem(entry.type.name), typeHashTag(entry.full));
                    }
                    break;
                case EntryKind::Template:
                    break;
            }

            nameUnnamedMembers(entry.type);
            // Invented member names change the full string. prepare() looks up copies of these
            // types, so the new string must lead to the entry as well; a string already in the map
            // keeps the entry it has.
            if (entry.kind == EntryKind::Ambiguous) table.ambiguousEntries.try_emplace(fullTypeString(entry.type), &entry);
            if (entry.kind == EntryKind::Conflicting)
                table.conflictingEntries.try_emplace(fullTypeString(entry.type), &entry);

            const bool expandableName = entry.kind == EntryKind::Anonymous ||
                                        entry.kind == EntryKind::Ambiguous ||
                                        (entry.kind == EntryKind::Named && underscoreNameExpands(entry.type.name));
            // An expanded structure is written where it is used and gets no declaration. "_pair"
            // in a single ivar has count 1 and qualifies; a second use or any method use rules it
            // out. Conflicting and Template entries do not qualify.
            entry.markedForExpansion = !entry.usedInMethod && entry.count <= 1 && expandableName;
        }
    }
}

const Entry* StructureAnalysis::State::findEntry(const ObjCType& structure) const {
    const Table& table = tableFor(structure);
    if (structure.isAnonymous()) {
        // The full string is tried first because it is the more exact key; the bare string serves
        // the rest. The checks for empty maps save building strings that could not match.
        if (!table.ambiguousEntries.empty()) {
            const auto it = table.ambiguousEntries.find(fullTypeString(structure));
            if (it != table.ambiguousEntries.end()) return it->second;
        }
        if (table.anonymousEntries.empty()) return nullptr;
        const auto it = table.anonymousEntries.find(bareTypeString(structure));
        return it == table.anonymousEntries.end() ? nullptr : it->second;
    }
    if (table.conflictingNames.contains(structure.name)) {
        const auto it = table.conflictingEntries.find(fullTypeString(structure));
        return it == table.conflictingEntries.end() ? nullptr : it->second;
    }
    const auto it = table.namedEntries.find(structure.name);
    return it == table.namedEntries.end() ? nullptr : it->second;
}

void StructureAnalysis::State::prepare(ObjCType& type) const {
    makeDollarNamesAnonymous(type);
    if (tables[0].entries.empty() && tables[1].entries.empty()) return;
    // Each structure finds its entry as it stands before anything merges.
    struct Step {
        ObjCType* node;
        int level;
        const Entry* entry;
    };
    // Merging an inner structure can change the string of the one around it, which would then miss
    // its entry, so all lookups come first. mergeWithResults() does the opposite on purpose, since
    // its results are keyed by merged structures.
    std::vector<Step> steps;
    forEachStructureWithMembers(type, 0, [&](ObjCType& node, int level) {
        if (const Entry* entry = findEntry(node)) steps.push_back(Step{&node, level, entry});
    });
    MergeBudget budget{kPrintMergeAllowance};
    // Steps run from nested structures to their holders. A holder's merge may rebuild its members,
    // and by then the pointers to those members have been used.
    for (const Step& step : steps) mergeTypes(*step.node, step.entry->type, budget, step.level);
}

std::string StructureAnalysis::State::declaration(const Entry& entry, const TypeFormatter& formatter,
                                                  bool anonymous) const {
    // Works on a copy, so printing leaves the shared entry unchanged.
    ObjCType type = entry.type;
    prepare(type);
    // The name goes only after prepare(), which needs it to find the entry. The typedef name then
    // stands in for it.
    if (anonymous) type.name.assign(1, '?');
    std::string out;
    formatter.appendType(out, type, std::nullopt, 0);
    return out;
}

// Writes the sections of one table, with a heading only where something follows it. Expanded
// entries are left out; conflicting and template entries are written regardless of their counts.
void StructureAnalysis::State::appendSections(std::string& out, const Table& table,
                                              std::string_view named, std::string_view typedefd,
                                              const TypeFormatter& formatter) const {
    std::vector<const Entry*> namedEntries, conflicting, anonymous, ambiguous, templates;
    for (const auto& owned : table.entries) {
        const Entry* entry = owned.get();
        switch (entry->kind) {
            case EntryKind::Named:
                if (!entry->markedForExpansion) namedEntries.push_back(entry);
                break;
            case EntryKind::Template:
                templates.push_back(entry);
                break;
            case EntryKind::Anonymous:
                if (!entry->markedForExpansion) anonymous.push_back(entry);
                break;
            case EntryKind::Ambiguous:
                if (!entry->markedForExpansion) ambiguous.push_back(entry);
                break;
            case EntryKind::Conflicting:
                conflicting.push_back(entry);
                break;
        }
    }
    // Names are unique among the Named and Template entries of one table, so this comparison has
    // no ties. The other groups may repeat a name or have none and are sorted by depth and strings
    // instead.
    const auto byName = [](const Entry* a, const Entry* b) { return a->type.name < b->type.name; };
    std::sort(namedEntries.begin(), namedEntries.end(), byName);
    std::sort(templates.begin(), templates.end(), byName);
    std::sort(conflicting.begin(), conflicting.end(), depthOrderLess);
    std::sort(anonymous.begin(), anonymous.end(), depthOrderLess);
    std::sort(ambiguous.begin(), ambiguous.end(), depthOrderLess);

    const auto appendTypedef = [&](const Entry* entry, bool anonymousForm) {
        out += "typedef ";
        out += declaration(*entry, formatter, anonymousForm);
        out += ' ';
        out += entry->typedefName;
        out += ";\n\n";
    };

    if (!namedEntries.empty() || !conflicting.empty()) {
        out += fmt::format("#pragma mark {}\n\n", named);
        for (const Entry* entry : namedEntries) {
            out += declaration(*entry, formatter, false);
            out += ";\n\n";
        }
        // Conflicting declarations lose their own name and go inside "#if 0", so they are there to
        // read but are not compiled.
        if (!conflicting.empty()) {
            out += "#if 0\n// Names with conflicting types:\n";
            for (const Entry* entry : conflicting) appendTypedef(entry, true);
            out += "#endif\n\n";
        }
    }
    if (!anonymous.empty() || !ambiguous.empty() || !templates.empty()) {
        out += fmt::format("#pragma mark {}\n\n", typedefd);
        for (const Entry* entry : anonymous) appendTypedef(entry, false);
        if (!ambiguous.empty()) out += "// Ambiguous groups\n";
        for (const Entry* entry : ambiguous) appendTypedef(entry, false);
        if (!templates.empty()) out += "// Template types\n";
        for (const Entry* entry : templates) appendTypedef(entry, false);
    }
}

StructureAnalysis::StructureAnalysis() : state_(std::make_unique<State>()) {}
// The destructor and moves are defined here, where State is complete, because deleting it through
// the smart pointer requires the full type.
StructureAnalysis::~StructureAnalysis() = default;
StructureAnalysis::StructureAnalysis(StructureAnalysis&&) noexcept = default;
StructureAnalysis& StructureAnalysis::operator=(StructureAnalysis&&) noexcept = default;

// Types that arrive after finishRegistration() are ignored, since the tables they would join have
// been emptied. "^^{A=i}" registers A; a structure inside A's members is picked up by collect().
void StructureAnalysis::registerType(const ObjCType& type, bool usedInMethod, size_t uses) {
    if (state_->finished || uses == 0) return;
    // Pointers, arrays and modifiers lead to what they hold; the two flags
    // look at these walked types only, never inside structure members.
    const ObjCType* walked = &type;
    while (true) {
        if (walked->kind == TypeKind::FunctionPointer) state_->functionPointers = true;
        // A block with a signature has its own type list and needs no placeholder typedef.
        if (walked->kind == TypeKind::Block && walked->blockTypes.empty()) state_->blocks = true;
        const ObjCType* held = walked->heldType();
        if (!held) break;
        walked = held;
    }
    if (listsMembers(*walked)) state_->registerStructure(*walked, usedInMethod, uses);
}

void StructureAnalysis::finishRegistration() {
    State& state = *state_;
    if (state.finished) return;
    state.finished = true;

    size_t registeredNodes = 0;
    for (const Table& table : state.tables)
        for (const Registered& registered : table.registered) registeredNodes += typeNodeCount(registered.type);
    // 1000 registered nodes give 4000 + 65536 = 69536. Both mergeDepth() and count() draw on this
    // amount, so it must be set before either runs.
    state.budget.nodes = 4 * registeredNodes + kAnalysisMergeAllowance;

    state.collect();
    int deepest = 0;
    for (const Table& table : state.tables)
        for (const Collected& collected : table.collected) deepest = std::max(deepest, collected.depth);
    // Depth is the outer loop, so both tables have settled the smaller depths before a larger one
    // starts. A structure that holds a union can then use the union's result.
    for (int depth = 1; depth <= deepest; ++depth)
        for (Table& table : state.tables) state.mergeDepth(table, depth);
    state.count();
    state.nameAndMark();

    // Only the entries are read from here on.
    for (Table& table : state.tables) {
        // The entries own copies of their types, so the working tables can go. conflictingNames
        // stays, because findEntry() still asks it which key to use.
        table.registered = {};
        table.registeredByFull = {};
        table.collected = {};
        table.collectedByFull = {};
        table.namedResults = {};
        table.anonymousResults = {};
    }
}

namespace {

// Structures and unions need a brace or parenthesis, function pointers and
// blocks a "?": encodings with none of them register nothing, unparsed.
bool mayRegisterAnything(std::string_view encoding) {
    // "v24@0:8@16" contains none of the three characters and is skipped, while "v24@0:8@?16" has a
    // block and is kept.
    return encoding.find_first_of("{(?") != std::string_view::npos;
}

// Gathers the distinct encodings first: images repeat the same few
// encodings thousands of times, and each distinct one is parsed once.
class TypeRegistrar final : public MetadataVisitor {
public:
    explicit TypeRegistrar(MetadataVisitor* alongside) : alongside_(alongside) {}

    void willVisit(const ImageSummary& image) override {
        if (alongside_) alongside_->willVisit(image);
    }
    void didVisit() override {
        if (alongside_) alongside_->didVisit();
    }
    void visitProtocol(const ProtocolInfo& protocol) override {
        // The other visitor gets each call as well, so one pass over the metadata serves both.
        if (alongside_) alongside_->visitProtocol(protocol);
        noteMethods(protocol.classMethods);
        noteMethods(protocol.instanceMethods);
        noteMethods(protocol.optionalClassMethods);
        noteMethods(protocol.optionalInstanceMethods);
    }
    void visitClass(const ClassInfo& cls) override {
        if (alongside_) alongside_->visitClass(cls);
        for (const IvarInfo& ivar : cls.ivars)
            if (mayRegisterAnything(ivar.typeEncoding)) ++ivarEncodings_[ivar.typeEncoding];
        noteMethods(cls.classMethods);
        noteMethods(cls.instanceMethods);
    }
    void visitCategory(const CategoryInfo& category) override {
        if (alongside_) alongside_->visitCategory(category);
        noteMethods(category.classMethods);
        noteMethods(category.instanceMethods);
    }

    // Passes on the number of times each encoding was seen, so one parse stands for all its uses.
    // Encodings that do not parse contribute nothing. Ivar types and method types are kept apart
    // because only the latter set the method flag.
    void registerInto(StructureAnalysis& analysis) const {
        for (const auto& [encoding, uses] : ivarEncodings_) {
            const auto parsed = parseTypeEncoding(encoding);
            if (parsed) analysis.registerType(*parsed.value, false, uses);
        }
        for (const auto& [encoding, uses] : methodEncodings_) {
            const auto parsed = parseMethodTypeEncoding(encoding);
            if (!parsed) continue;
            // Every type in the signature is registered, the return type included, so a structure
            // that appears twice in one method counts twice for each use of the encoding.
            for (const ObjCType& type : *parsed.value) analysis.registerType(type, true, uses);
        }
    }

private:
    void noteMethods(const std::vector<MethodInfo>& methods) {
        for (const MethodInfo& method : methods)
            if (mayRegisterAnything(method.typeEncoding)) ++methodEncodings_[method.typeEncoding];
    }

    MetadataVisitor* alongside_;
    // The encodings point into the engine's image, which outlives the visit.
    std::unordered_map<std::string_view, size_t> ivarEncodings_;
    std::unordered_map<std::string_view, size_t> methodEncodings_;
};

}  // namespace

// The visit must end before anything is registered, as the use counts are complete only then. This
// also closes registration, so types to be added by hand have to come first.
void StructureAnalysis::registerTypes(const ClassInterfaceDumper& engine, MetadataVisitor* alongside) {
    TypeRegistrar registrar(alongside);
    engine.visit(registrar);
    registrar.registerInto(*this);
    finishRegistration();
}

// Before finishRegistration() there are no entries and the answer is empty. The typedef name is
// returned as a pointer into the entry, so it is valid only while this analysis keeps its state.
StructureLookup StructureAnalysis::lookupStructure(const ObjCType& structure) const {
    if (!structure.isStructureOrUnion()) return StructureLookup{};
    const Entry* entry = state_->findEntry(structure);
    if (!entry) return StructureLookup{};
    return StructureLookup{entry->typedefName.empty() ? nullptr : &entry->typedefName,
                           entry->markedForExpansion};
}

void StructureAnalysis::prepareForPrinting(ObjCType& type) const { state_->prepare(type); }

// Placeholder typedefs come first, then the structure sections, then the union sections. Without
// function pointers, blocks or printable entries nothing is appended.
void StructureAnalysis::appendSharedStructureSections(std::string& out,
                                                      const TypeFormatter& declarations) const {
    const State& state = *state_;
    if (state.functionPointers && state.blocks) {
        out += "#pragma mark Function Pointers and Blocks\n\n";
    } else if (state.functionPointers) {
        out += "#pragma mark Function Pointers\n\n";
    } else if (state.blocks) {
        out += "#pragma mark Blocks\n\n";
    }
    if (state.functionPointers)
        out += "typedef void (*XQUnknownFunctionPointerType)(void); // return type and parameters are unknown\n\n";
    if (state.blocks)
        out += "typedef void (^XQUnknownBlockType)(void); // return type and parameters are unknown\n\n";
    state.appendSections(out, state.tables[0], "Named Structures", "Typedef'd Structures", declarations);
    state.appendSections(out, state.tables[1], "Named Unions", "Typedef'd Unions", declarations);
}

bool StructureAnalysis::usesFunctionPointersWithoutSignature() const { return state_->functionPointers; }
bool StructureAnalysis::usesBlocksWithoutSignature() const { return state_->blocks; }

}  // namespace kuv::classdump
