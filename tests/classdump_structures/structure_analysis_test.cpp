// The structure and union analysis from type encodings: merging, conflicts,
// ambiguous groups, counting, typedef names, marking and the shared sections.
// Hash tags in the expectations were computed with `printf %s '<type string>' | sha1sum`.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "classdump/types/type_hash_tag.hpp"
#include "structure_harness.hpp"

namespace kuv::classdump {
namespace {

using testing_support::StructureHarness;
// The role decides how a structure may be printed: in these tests an Ivar can have it expanded in
// place, while Method and Property get only a name or a typedef.
constexpr auto Ivar = FormatterRole::InstanceVariable;
constexpr auto Method = FormatterRole::Method;
constexpr auto Property = FormatterRole::Property;

// The tag covers the complete type string, member names included, so {?="x"i"y"i} and {?=ii}
// differ although both hold two ints. Several of these tags return below as typedef suffixes, such
// as XQStruct_ffe6b7c1 and Conflict_96f14e14.
TEST(TypeHashTag, LastEightDigitsOfSha1) {
    struct Case {
        const char* typeString;
        const char* tag;
    };
    for (const Case& c : {
             Case{"{?=\"x\"i\"y\"i}", "ffe6b7c1"},
             Case{"{Conflict=\"a\"i}", "96f14e14"},
             Case{"{?=ii}", "1ef3fb1f"},
             Case{"(?=if)", "ba464432"},
             Case{"", "afd80709"},
         })
        EXPECT_EQ(typeHashTag(c.typeString), c.tag) << c.typeString;
}

// Without this step one type spelled in two equivalent ways would get two typedef names.
TEST(TypeHashTag, DecomposesBeforeHashing) {
    // U+00E9 and "e" + U+0301 are canonically the same text; the SHA-1 is
    // over the decomposed form: printf '{?="e\xcc\x81"i}' | sha1sum.
    EXPECT_EQ(typeHashTag("{?=\"\xc3\xa9\"i}"), "fe16a1df");
    EXPECT_EQ(typeHashTag("{?=\"e\xcc\x81\"i}"), "fe16a1df");
    // Not UTF-8: hashed as it stands (printf '\xff' | sha1sum).
    EXPECT_EQ(typeHashTag("\xff"), "dc580b0b");
}

// The tests share one sequence: register types with method and ivar, read sharedSections, then
// print single types against the finished tables. Here the first step is left out, so no structure
// is known.
TEST(StructureAnalysis, EmptyAnalysisMarksEverythingAndWritesNothing) {
    StructureHarness h;
    EXPECT_EQ(h.sharedSections(), "");
    EXPECT_EQ(h.print(Ivar, "{?=\"a\"i}", "v"), "struct {\n        int a;\n    } v");
    EXPECT_EQ(h.print(Method, "{CGPoint=dd}"), "struct CGPoint");
}

// The method's encoding has no member names and the ivar's has them. The layouts agree, so they
// merge at each level and the nested CGPoint and CGSize get their names as well. The declarations
// come out sorted by name.
TEST(StructureAnalysis, MergesMemberNamesAcrossUses) {
    StructureHarness h;
    h.method("v48@0:8{CGRect={CGPoint=dd}{CGSize=dd}}16")
        .ivar("{CGRect=\"origin\"{CGPoint=\"x\"d\"y\"d}\"size\"{CGSize=\"width\"d\"height\"d}}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct CGPoint {\n    double x;\n    double y;\n};\n\n"
              "struct CGRect {\n    struct CGPoint origin;\n    struct CGSize size;\n};\n\n"
              "struct CGSize {\n    double width;\n    double height;\n};\n\n");
    // Looked up without member names, the type still finds the merged entry.
    EXPECT_EQ(h.print(Ivar, "{CGRect={CGPoint=dd}{CGSize=dd}}", "frame"), "struct CGRect frame");
    EXPECT_EQ(h.print(Method, "{CGRect={CGPoint=dd}{CGSize=dd}}"), "struct CGRect");
    EXPECT_EQ(h.print(Property, "{CGPoint=dd}", "origin"), "struct CGPoint origin");
}

// A bare @ and @"NSString" are compatible members, and the merge keeps the more specific one.
TEST(StructureAnalysis, IdTakesTheClassOfATypedObject) {
    StructureHarness h;
    h.method("v24@0:8{Holder=@}16").ivar("{Holder=\"object\"@\"NSString\"}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Holder {\n    NSString *object;\n};\n\n");
}

// Layouts with different numbers of members cannot merge, so neither may claim the plain name.
// Each becomes a typedef whose suffix is the hash of its own type string. The first and third uses
// are the same layout and give one entry.
TEST(StructureAnalysis, TwoLayoutsUnderOneNameConflict) {
    StructureHarness h;
    // The two strings part after the first i, where 'i' (0x69) sorts before '}' (0x7d); that is
    // why the longer layout is printed first.
    h.ivar("{Conflict=\"a\"i}").ivar("{Conflict=\"a\"i\"b\"i}").method("v@:{Conflict=\"a\"i}");
    // Depth order: same depth, then "{Conflict=ii}" before "{Conflict=i}".
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "#if 0\n// Names with conflicting types:\n"
              "typedef struct {\n    int a;\n    int b;\n} Conflict_1be1ae9a;\n\n"
              "typedef struct {\n    int a;\n} Conflict_96f14e14;\n\n"
              "#endif\n\n");
    EXPECT_EQ(h.print(Ivar, "{Conflict=\"a\"i}", "c"), "Conflict_96f14e14 c");
    EXPECT_EQ(h.print(Method, "{Conflict=\"a\"i\"b\"i}"), "Conflict_1be1ae9a");
    // A layout the tables never saw is not held: expanded where the
    // formatter expands marked structures.
    EXPECT_EQ(h.print(Ivar, "{Conflict=\"z\"f}", "c"), "struct Conflict {\n        float z;\n    } c");
}

// A pointer to void and a pointer to a structure nest to different depths, so the two forms of X
// stay apart, the shallower one first. Y has a single layout and is declared normally, outside the
// conflict block.
TEST(StructureAnalysis, OneNameAtTwoDepthsConflicts) {
    StructureHarness h;
    h.ivar("{X=\"p\"^v}").ivar("{X=\"p\"^{Y=\"a\"i}}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Y {\n    int a;\n};\n\n"
              "#if 0\n// Names with conflicting types:\n"
              "typedef struct {\n    void *p;\n} X_5bd8700b;\n\n"
              "typedef struct {\n    struct Y *p;\n} X_ce224eba;\n\n"
              "#endif\n\n");
}

// The layouts are equal but the member names contradict each other, so merging would lose one set.
// Both are kept under their own tags, and a/b precedes x/y although x/y was registered first.
TEST(StructureAnalysis, AnonymousStructuresDifferingInNamesFormAnAmbiguousGroup) {
    StructureHarness h;
    h.method("v24@0:8{?=\"x\"i\"y\"i}16").method("v24@0:8{?=\"a\"i\"b\"i}16").ivar("{?=\"a\"i\"b\"i}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Typedef'd Structures\n\n"
              "// Ambiguous groups\n"
              "typedef struct {\n    int a;\n    int b;\n} XQStruct_a1af418b;\n\n"
              "typedef struct {\n    int x;\n    int y;\n} XQStruct_ffe6b7c1;\n\n");
    EXPECT_EQ(h.print(Method, "{?=\"x\"i\"y\"i}"), "XQStruct_ffe6b7c1");
    // An ivar also gets the typedef name here instead of an inline expansion.
    EXPECT_EQ(h.print(Ivar, "{?=\"a\"i\"b\"i}", "v"), "XQStruct_a1af418b v");
}

// The names _field1 and _field2 are made up for the declaration only. The tag is still that of
// {?=ii}, 1ef3fb1f, as in the hash test above.
TEST(StructureAnalysis, AnonymousStructureInAMethodGetsATypedefAndFieldNames) {
    StructureHarness h;
    h.method("v24@0:8{?=ii}16").ivar("{?=ii}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Typedef'd Structures\n\n"
              "typedef struct {\n    int _field1;\n    int _field2;\n} XQStruct_1ef3fb1f;\n\n");
    EXPECT_EQ(h.print(Method, "{?=ii}"), "XQStruct_1ef3fb1f");
    EXPECT_EQ(h.print(Ivar, "{?=ii}", "pair"), "XQStruct_1ef3fb1f pair");
}

TEST(StructureAnalysis, MethodTypesFindTheirEntryAsParsed) {
    // Inner's two layouts merge (the array counts order them), so the
    // anonymous structure's Inner gains Leaf's members while it is counted;
    // the method type, printed as parsed, still finds the typedef.
    StructureHarness h;
    h.ivar("{Inner=\"c\"[0i]\"p\"^{Leaf}}")
        .ivar("{Inner=\"c\"[1i]\"p\"^{Leaf=\"v\"i}}")
        .method("v@:{?=\"x\"{Inner=[0i]^{Leaf}}}");
    const std::string shared = h.sharedSections();
    const std::string tag = "0774e600";  // {?="x"{Inner="c"[0i]"p"^{Leaf="v"i}}}
    EXPECT_NE(shared.find("typedef struct {\n    struct Inner x;\n} XQStruct_" + tag + ";\n\n"), std::string::npos)
        << shared;
    // This string lacks the names c, p and v that went into the tag, so a search by the merged
    // text alone would miss it.
    EXPECT_EQ(h.print(Method, "{?=\"x\"{Inner=[0i]^{Leaf}}}"), "XQStruct_" + tag);
}

// $_1 and $_2 become one anonymous structure, and $_7, which was never registered, finds the same
// typedef because the name plays no part in the lookup.
TEST(StructureAnalysis, DollarNamesAreAnonymous) {
    StructureHarness h;
    h.method("v@:{$_1=\"a\"i}").method("v@:{$_2=\"a\"i}");
    // The tag is that of {?="a"i}.
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Typedef'd Structures\n\n"
              "typedef struct {\n    int a;\n} XQStruct_dc7e784a;\n\n");
    EXPECT_EQ(h.print(Method, "{$_7=\"a\"i}"), "XQStruct_dc7e784a");
}

// Three structures are each used once by an ivar. The anonymous one and _private have no name
// worth sharing and are expanded in place; Public is declared.
TEST(StructureAnalysis, StructureUsedOnceByAnIvarIsExpandedInline) {
    StructureHarness h;
    h.ivar("{?=\"once\"i\"more\"f}").ivar("{_private=\"a\"i}").ivar("{Public=\"a\"i}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Public {\n    int a;\n};\n\n");
    EXPECT_EQ(h.print(Ivar, "{?=\"once\"i\"more\"f}", "v"),
              "struct {\n        int once;\n        float more;\n    } v");
    // The string has no member name, yet "a" is printed: the expansion takes its members from the
    // analysed entry.
    EXPECT_EQ(h.print(Ivar, "{_private=i}", "v"), "struct _private {\n        int a;\n    } v");
    EXPECT_EQ(h.print(Ivar, "{Public=i}", "v"), "struct Public v");
}

// A structure stays inline only if it has a single ivar use and its name is an underscore followed
// by a lowercase letter, another underscore or nothing. A capital after the underscore, a second
// use or any use in a method gets it a shared declaration, as the last two _lower rows show.
TEST(StructureAnalysis, MarkingForExpansion) {
    struct Case {
        const char* name;
        int ivarUses;
        bool methodUse;
        bool declared;
    };
    for (const Case& c : {
             Case{"_lower", 1, false, false},
             Case{"__double", 1, false, false},
             Case{"_", 1, false, false},
             Case{"_Upper", 1, false, true},
             Case{"Plain", 1, false, true},
             Case{"_lower", 2, false, true},
             Case{"_lower", 0, true, true},
         }) {
        StructureHarness h;
        // Doubled braces are literal braces to fmt, so for "_lower" this gives {_lower="a"i}.
        const std::string encoding = fmt::format("{{{}=\"a\"i}}", c.name);
        for (int i = 0; i < c.ivarUses; ++i) h.ivar(encoding);
        if (c.methodUse) h.method("v@:" + encoding);
        const std::string declaration = fmt::format("struct {} {{\n    int a;\n}};\n\n", c.name);
        // The message repeats the whole row because the name alone is ambiguous: _lower occurs
        // three times.
        EXPECT_EQ(h.sharedSections().find(declaration) != std::string::npos, c.declared)
            << c.name << " ivar uses " << c.ivarUses << " method " << c.methodUse;
    }
}

// Compare MarkingForExpansion, where two direct uses of _lower are enough for a declaration. Here
// _inner is also seen twice, but only inside Outer.
TEST(StructureAnalysis, NestedStructuresCountOnceThroughTheirHolder) {
    StructureHarness h;
    // Outer is used twice; what it holds is counted once, so the nested
    // underscore and anonymous structures print inline.
    h.method("v@:{Outer=\"inner\"{_inner=\"a\"i}\"anon\"{?=\"z\"c}\"list\"^{_node=\"n\"i}}")
        .ivar("{Outer=\"inner\"{_inner=\"a\"i}\"anon\"{?=\"z\"c}\"list\"^{_node=\"n\"i}}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Outer {\n"
              "    struct _inner {\n        int a;\n    } inner;\n"
              "    struct {\n        char z;\n    } anon;\n"
              "    struct _node {\n        int n;\n    } *list;\n"
              "};\n\n");
}

// Unions follow the rules for structures but are listed separately. Value takes its member names
// from the method and lends them to the nameless copy inside Box. The anonymous (?=if) is used by
// a method and gets a typedef, while the char/short union occurs once, inside Box, and is expanded
// there.
TEST(StructureAnalysis, UnionsHaveTheirOwnSections) {
    StructureHarness h;
    h.method("v@:(Value=\"i\"i\"f\"f)(?=if)").ivar("{Box=\"value\"(Value=if)\"raw\"(?=\"c\"c\"s\"s)}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Box {\n"
              "    union Value value;\n"
              "    union {\n        char c;\n        short s;\n    } raw;\n"
              "};\n\n"
              "#pragma mark Named Unions\n\n"
              "union Value {\n    int i;\n    float f;\n};\n\n"
              "#pragma mark Typedef'd Unions\n\n"
              "typedef union {\n    int _field1;\n    float _field2;\n} XQUnion_ba464432;\n\n");
    EXPECT_EQ(h.print(Method, "(?=if)"), "XQUnion_ba464432");
}

// A template name is not usable as a plain type name in a method, so vector gets a typedef made of
// the part before '<' and the hash. The pair is used only by ivars and keeps its full name. In the
// output "> >" is closed up to ">>".
TEST(StructureAnalysis, TemplateStructureUsedInAMethod) {
    StructureHarness h;
    h.method("v@:{vector<int, std::allocator<int> >=\"_begin\"^i\"_end\"^i}")
        .ivar("{pair<int, int>=\"first\"i\"second\"i}")
        .ivar("{pair<int, int>=\"first\"i\"second\"i}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct pair<int, int> {\n    int first;\n    int second;\n};\n\n"
              "#pragma mark Typedef'd Structures\n\n"
              "// Template types\n"
              "typedef struct vector<int, std::allocator<int>> {\n    int *_begin;\n    int *_end;\n} "
              "vector_6e95bc82;\n\n");
    EXPECT_EQ(h.print(Method, "{vector<int, std::allocator<int> >=^i^i}"), "vector_6e95bc82");
}

// The flags decide which placeholder typedefs the output needs, and one heading covers both when
// both are set. Arrays and pointers are looked through, as [2^^?] shows, and in "@?16@0:8" it is
// the method's return type that sets the block flag.
TEST(StructureAnalysis, FunctionPointerAndBlockFlags) {
    const std::string fp =
        "typedef void (*XQUnknownFunctionPointerType)(void); // return type and parameters are unknown\n\n";
    const std::string block =
        "typedef void (^XQUnknownBlockType)(void); // return type and parameters are unknown\n\n";
    struct Case {
        const char* ivar;
        const char* method;
        std::string expected;
    };
    for (const Case& c : {
             Case{"^?", nullptr, "#pragma mark Function Pointers\n\n" + fp},
             Case{"[2^^?]", nullptr, "#pragma mark Function Pointers\n\n" + fp},
             Case{nullptr, "v@:@?", "#pragma mark Blocks\n\n" + block},
             Case{"^?", "@?16@0:8", "#pragma mark Function Pointers and Blocks\n\n" + fp + block},
             // A block with a signature sets nothing, and neither do members.
             Case{nullptr, "v@:@?<v@?i>", ""},
             Case{"{Fp=\"f\"^?\"b\"@?}", nullptr, ""},
         }) {
        // A new harness for each row, since a flag set by one row would otherwise still be set in
        // the next.
        StructureHarness h;
        if (c.ivar) h.ivar(c.ivar);
        if (c.method) h.method(c.method);
        const std::string out = h.sharedSections();
        // Cuts the output where the named structures begin. Without such a section find gives npos
        // and substr keeps everything; for {Fp=...} the section starts at 0 and leaves the
        // expected empty string.
        EXPECT_EQ(out.substr(0, out.find("#pragma mark Named")), c.expected)
            << (c.ivar ? c.ivar : "") << " " << (c.method ? c.method : "");
    }
}

// Names already present are reserved before numbering starts. The first int therefore skips
// _field1, which a later member holds, and becomes _field2. The bit-field stays unnamed and uses
// up no number, so the last int is _field3.
TEST(StructureAnalysis, FieldNamesSkipTakenNamesAndBitFields) {
    StructureHarness h;
    h.method("v@:{Fields=i\"_field1\"ib3i}");
    EXPECT_EQ(h.sharedSections(),
              "#pragma mark Named Structures\n\n"
              "struct Fields {\n    int _field2;\n    int _field1;\n    unsigned int :3;\n    int _field3;\n};\n\n");
}

// Two ways to recurse too far: Node points back to itself by name, and the loop below builds a
// chain close to the nesting limit. Both must come out complete.
TEST(StructureAnalysis, SelfReferencingAndDeepTypesEnd) {
    StructureHarness h;
    h.ivar("{Node=\"next\"^{Node}\"value\"i}").method("v@:^{Node=\"next\"^{Node}\"value\"i}");
    std::string deep = "i";
    // Each round wraps the type in a pointer and a structure, adding two levels, so
    // kMaxTypeNesting / 2 - 1 rounds add at most kMaxTypeNesting - 2. The innermost structure is
    // {D0="m"^i}, declared as int *m.
    for (int i = 0; i < kMaxTypeNesting / 2 - 1; ++i) deep = fmt::format("{{D{}=\"m\"^{}}}", i, deep);
    h.ivar(deep).method("v@:" + deep);
    const std::string out = h.sharedSections();
    EXPECT_NE(out.find("struct Node {\n    struct Node *next;\n    int value;\n};\n\n"), std::string::npos);
    EXPECT_NE(out.find("struct D0 {\n    int *m;\n};\n\n"), std::string::npos);
}

TEST(StructureAnalysis, MergesCannotGrowWithoutBound) {
    // Level k has a small form S(k) and a form P(k) that holds S(k-1) twice;
    // the array counts order them so that S(k) merges P(k) and both copies
    // take the merged level below: every level would double the tree.
    const auto small = [](int k, const std::string& below) {
        // Member b is a bare reference without members, so the lower level is spelled out only
        // once and the input grows by a fixed form per level instead of doubling.
        return fmt::format("{{L{}=\"c\"[0i]\"a\"{}\"b\"{{L{}}}}}", k, below, k - 1);
    };
    StructureHarness h;
    std::string below = "{L0=\"v\"i}";
    h.ivar(below);
    for (int k = 1; k <= 40; ++k) {
        // Must run before "below" moves up a level, because the large form holds the small form of
        // level k - 1. For k = 1 it is {L1="c"[1i]"a"{L0="v"i}"b"{L0="v"i}}, and the small form
        // added next is {L1="c"[0i]"a"{L0="v"i}"b"{L0}}.
        h.ivar(fmt::format("{{L{}=\"c\"[1i]\"a\"{}\"b\"{}}}", k, below, below));
        below = small(k, below);
        h.ivar(below);
    }
    // Without a bound the 40th level alone would hold 2^40 copies of L0.
    EXPECT_LT(h.sharedSections().size(), size_t{1} << 20);
}

}  // namespace
}  // namespace kuv::classdump
