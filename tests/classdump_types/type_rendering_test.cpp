// Encodings to printed declarations, one table per formatter.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "classdump/types/type_encoding_parser.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {
namespace {

// Parses single type encodings and compares the C declarations that TypeFormatter prints for them.
// The tables run without structure tables or a name sink, so the formatter's role alone decides
// between short and expanded forms. Later tests pass in a fake lookup to show how typedef names
// and marks change that choice, and a recording sink to show which printed names are reported.
// They all go through render, which parses, then appends to an empty string.
struct RenderCase {
    const char* encoding;
    std::optional<const char*> name;
    FormatterRole role;
    const char* expected;
};

// A parse failure is recorded as a test failure and gives an empty string, so the missing value is
// never dereferenced. A nullopt name prints the bare type, as in a method's return type.
std::string render(const TypeFormatter& formatter, std::string_view encoding,
                   std::optional<std::string_view> name) {
    auto parsed = parseTypeEncoding(encoding);
    EXPECT_TRUE(parsed) << encoding << ": " << parsed.error.message;
    if (!parsed) return {};
    std::string out;
    formatter.appendVariable(out, *parsed.value, name);
    return out;
}

// Short names keep the table rows readable; the roles differ mainly in whether structures are
// expanded and how far members are indented.
constexpr auto Ivar = FormatterRole::InstanceVariable;
constexpr auto Method = FormatterRole::Method;
constexpr auto Property = FormatterRole::Property;
constexpr auto Declaration = FormatterRole::StructureDeclaration;
constexpr auto Block = FormatterRole::BlockSignature;

// gtest prints a failing row through this overload, which it finds in the namespace of RenderCase.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << '"' << c.encoding << '"'; }

class RenderTable : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderTable, PrintsDeclaration) {
    const RenderCase& c = GetParam();
    const TypeFormatter formatter(c.role, nullptr, nullptr);
    // The name is converted by hand because the row holds an optional C string while render takes
    // an optional string view; an absent name must stay absent, not become an empty one.
    EXPECT_EQ(render(formatter, c.encoding, c.name ? std::optional<std::string_view>(*c.name) : std::nullopt),
              c.expected)
        << "encoding " << c.encoding;
}

// A plain "c" prints as BOOL here, but as char once it is qualified, pointed to, in an array or a
// structure member, as rows in the later tables show.
INSTANTIATE_TEST_SUITE_P(
    Primitives, RenderTable,
    testing::Values(
        RenderCase{"c", "x", Ivar, "BOOL x"}, RenderCase{"c", std::nullopt, Method, "BOOL"},
        RenderCase{"i", "x", Ivar, "int x"}, RenderCase{"s", "x", Ivar, "short x"},
        RenderCase{"l", "x", Ivar, "long x"}, RenderCase{"q", "x", Ivar, "long long x"},
        RenderCase{"C", "x", Ivar, "unsigned char x"}, RenderCase{"I", "x", Ivar, "unsigned int x"},
        RenderCase{"S", "x", Ivar, "unsigned short x"}, RenderCase{"L", "x", Ivar, "unsigned long x"},
        RenderCase{"Q", "x", Ivar, "unsigned long long x"}, RenderCase{"f", "x", Ivar, "float x"},
        RenderCase{"d", "x", Ivar, "double x"}, RenderCase{"D", "x", Ivar, "long double x"},
        RenderCase{"B", "x", Ivar, "_Bool x"}, RenderCase{"v", std::nullopt, Method, "void"},
        RenderCase{"?", "x", Ivar, "void x"}, RenderCase{"*", "x", Ivar, "STR x"},
        RenderCase{"#", "x", Ivar, "Class x"}, RenderCase{":", "x", Ivar, "SEL x"},
        RenderCase{"%", "x", Ivar, "NXAtom x"}, RenderCase{"i", std::nullopt, Method, "int"}));

// Modifiers print in front of the type they precede. In "^ri" the const belongs to the int, giving
// "const int *p"; in "r^{foo=i}" it precedes the pointer, yet the text still begins with const.
// "rc" gives "const char", not BOOL.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, RenderTable,
    testing::Values(
        RenderCase{"rc", "s", Ivar, "const char s"}, RenderCase{"r*", std::nullopt, Method, "const STR"},
        RenderCase{"ni", "x", Ivar, "in int x"}, RenderCase{"Ni", "x", Ivar, "inout int x"},
        RenderCase{"oi", "x", Ivar, "out int x"}, RenderCase{"O@", "x", Ivar, "bycopy id x"},
        RenderCase{"R@", "x", Ivar, "byref id x"}, RenderCase{"Vv", std::nullopt, Method, "oneway void"},
        RenderCase{"Ai", "x", Ivar, "_Atomic int x"}, RenderCase{"jd", "x", Ivar, "_Complex double x"},
        RenderCase{"r^{foo=i}", std::nullopt, Method, "const struct foo *"},
        RenderCase{"^ri", "p", Ivar, "const int *p"}));

// Declarators are built from the name outward. A pointer to an array needs parentheses, so
// "^[10i]" gives "int (*x)[10]", while the array of pointers "[4^i]" gives "int *x[4]". Nested
// arrays keep their order: "[2[3i]]" is "x[2][3]". "^?" is one unit with its own type name, so
// only a further "^" adds a star.
INSTANTIATE_TEST_SUITE_P(
    PointersArraysBitFields, RenderTable,
    testing::Values(
        RenderCase{"^i", "x", Ivar, "int *x"}, RenderCase{"^i", std::nullopt, Method, "int *"},
        RenderCase{"^^i", "x", Ivar, "int **x"}, RenderCase{"^v", std::nullopt, Method, "void *"},
        RenderCase{"^c", "p", Ivar, "char *p"},
        RenderCase{"^[10i]", "x", Ivar, "int (*x)[10]"},
        RenderCase{"^[10i]", std::nullopt, Method, "int (*)[10]"},
        RenderCase{"^^[2i]", "x", Ivar, "int (**x)[2]"},
        RenderCase{"[10i]", "x", Ivar, "int x[10]"}, RenderCase{"[10i]", std::nullopt, Method, "int [10]"},
        RenderCase{"[2[3i]]", "x", Ivar, "int x[2][3]"}, RenderCase{"[4^i]", "x", Ivar, "int *x[4]"},
        RenderCase{"[4c]", "x", Ivar, "char x[4]"},
        RenderCase{"b3", "x", Ivar, "unsigned int x:3"}, RenderCase{"b3", std::nullopt, Method, "unsigned int :3"},
        RenderCase{"^?", "f", Ivar, "XQUnknownFunctionPointerType f"},
        RenderCase{"^?", std::nullopt, Method, "XQUnknownFunctionPointerType"},
        RenderCase{"^^?", "f", Ivar, "XQUnknownFunctionPointerType *f"}));

// In a block signature the first type is the return type and the "@?" after it is the block
// itself, which isn't printed: "c@?c@\"NSString\"" has the arguments BOOL and NSString *. With
// nothing after it, the argument list reads void. Protocols follow id after a space but a class
// name directly, and a class type brings its own star, so "^@\"NSError\"" has two.
INSTANTIATE_TEST_SUITE_P(
    ObjectsAndBlocks, RenderTable,
    testing::Values(
        RenderCase{"@", "x", Ivar, "id x"}, RenderCase{"@", std::nullopt, Method, "id"},
        RenderCase{"@\"NSString\"", "x", Ivar, "NSString *x"},
        RenderCase{"@\"NSString\"", std::nullopt, Method, "NSString *"},
        RenderCase{"@\"<Greeter>\"", "x", Ivar, "id <Greeter> x"},
        RenderCase{"@\"<Greeter><NSCopying>\"", std::nullopt, Method, "id <Greeter, NSCopying>"},
        RenderCase{"@\"NSObject<P1><P2>\"", "x", Ivar, "NSObject<P1, P2> *x"},
        RenderCase{"@\"NSObject<P1>\"", std::nullopt, Method, "NSObject<P1> *"},
        RenderCase{"^@", "x", Ivar, "id *x"},
        RenderCase{"^@\"NSError\"", std::nullopt, Method, "NSError **"},
        RenderCase{"@?", "x", Ivar, "XQUnknownBlockType x"},
        RenderCase{"@?", std::nullopt, Method, "XQUnknownBlockType"},
        RenderCase{"@?<v@?>", "handler", Ivar, "void (^)(void)"},
        RenderCase{"@?<v@?>", std::nullopt, Method, "void (^)(void)"},
        RenderCase{"@?<c@?c@\"NSString\">", std::nullopt, Method, "BOOL (^)(BOOL, NSString *)"},
        RenderCase{"@?<@\"NSData\"@?i^{CGPoint=dd}>", std::nullopt, Ivar, "NSData * (^)(int, struct CGPoint *)"},
        RenderCase{"@?<v@?@?<v@?q>>", std::nullopt, Method, "void (^)(void (^)(long long))"}));

// Instance variables and declarations expand a structure that has members; methods, properties and
// blocks print only its name. Members sit at 8 spaces for an instance variable and 4 for a
// declaration, with 4 more per nested level. "?" and "$_123" print no name. After "@" a quoted
// string may be a class or the next member's name: in "\"obj\"@\"n\"i" it names a member, since a
// type follows, but before another quote or the closing brace it is a class. When the members have
// no names, it is a class as well.
INSTANTIATE_TEST_SUITE_P(
    Structures, RenderTable,
    testing::Values(
        RenderCase{"{CGPoint=dd}", std::nullopt, Method, "struct CGPoint"},
        RenderCase{"{CGPoint=dd}", "p", Property, "struct CGPoint p"},
        RenderCase{"{CGPoint=\"x\"d\"y\"d}", "p", Ivar,
                   "struct CGPoint {\n        double x;\n        double y;\n    } p"},
        RenderCase{"{CGPoint=dd}", "p", Ivar, "struct CGPoint {\n        double;\n        double;\n    } p"},
        RenderCase{"{?=\"flag\"c\"n\"i}", "s", Ivar, "struct {\n        char flag;\n        int n;\n    } s"},
        RenderCase{"{$_123=\"a\"i}", "s", Ivar, "struct {\n        int a;\n    } s"},
        RenderCase{"{?=ii}", "s", Method, "struct s"},
        RenderCase{"(?=\"i\"i\"f\"f)", "u", Property, "union u"},
        RenderCase{"(Value=\"i\"i\"f\"f)", "u", Ivar, "union Value {\n        int i;\n        float f;\n    } u"},
        RenderCase{"{CGRect}", "r", Ivar, "struct CGRect r"},
        RenderCase{"^{CGRect}", std::nullopt, Method, "struct CGRect *"},
        RenderCase{"{Empty=}", "e", Ivar, "struct Empty e"},
        RenderCase{"^{node=\"next\"^{node}\"v\"i}", "n", Ivar,
                   "struct node {\n        struct node *next;\n        int v;\n    } *n"},
        RenderCase{"{outer=\"in\"{inner=\"a\"i\"b\"b1}}", "o", Ivar,
                   "struct outer {\n        struct inner {\n            int a;\n            unsigned int b:1;\n"
                   "        } in;\n    } o"},
        RenderCase{"{CGPoint=\"x\"d\"y\"d}", std::nullopt, Declaration,
                   "struct CGPoint {\n    double x;\n    double y;\n}"},
        RenderCase{"{CGRect=\"origin\"{CGPoint=\"x\"d\"y\"d}}", std::nullopt, Declaration,
                   "struct CGRect {\n    struct CGPoint {\n        double x;\n        double y;\n    } origin;\n}"},
        RenderCase{"{CGPoint=\"x\"d}", std::nullopt, Block, "struct CGPoint"},
        RenderCase{"{vector<int, std::allocator<int> >=\"a\"^i}", std::nullopt, Method,
                   "struct vector<int, std::allocator<int>>"},
        RenderCase{"{map<int,std::pair<int,int> >::iterator=^v}", "it", Property,
                   "struct map<int, std::pair<int, int>>::iterator it"},
        RenderCase{"{?=\"obj\"@\"NSString\"\"n\"i}", "s", Ivar,
                   "struct {\n        NSString *obj;\n        int n;\n    } s"},
        RenderCase{"{?=\"obj\"@\"n\"i}", "s", Ivar, "struct {\n        id obj;\n        int n;\n    } s"},
        RenderCase{"{?=\"obj\"@\"NSString\"}", "s", Ivar, "struct {\n        NSString *obj;\n    } s"},
        RenderCase{"{?=@\"NSString\"i}", "s", Ivar, "struct {\n        NSString *;\n        int;\n    } s"}));

// Tables that know some structures.
class FakeTables final : public StructureNames {
public:
    // Keyed by name alone, so all anonymous structures share the entry "?", whatever their
    // members. The real analysis is not involved.
    std::map<std::string, StructureLookup> byName;
    // A name that isn't in the map gives a default lookup, the same type a known entry would have.
    StructureLookup lookupStructure(const ObjCType& s) const override {
        const auto it = byName.find(s.name);
        return it == byName.end() ? StructureLookup{} : it->second;
    }
};

// A lookup carries a typedef name, which replaces the structure's own form, and a mark, which lets
// an instance variable expand it.
TEST(StructureTables, TypedefNamesAndMarksDecideTheForm) {
    FakeTables tables;
    // The lookups hold pointers to these strings, so both must outlive the formatters' use of the
    // tables.
    const std::string pointTypedef = "CGPointAlias";
    const std::string anonTypedef = "XQStruct_0badf00d";
    tables.byName["CGPoint"] = StructureLookup{&pointTypedef, false};
    tables.byName["?"] = StructureLookup{&anonTypedef, false};
    tables.byName["_marked"] = StructureLookup{nullptr, true};
    // Known, but with neither typedef nor mark.
    tables.byName["Unmarked"] = StructureLookup{nullptr, false};

    // The four formatters share one set of tables, so differences in the output below come from
    // the role.
    const TypeFormatter method(Method, &tables, nullptr);
    const TypeFormatter ivar(Ivar, &tables, nullptr);
    const TypeFormatter declaration(Declaration, &tables, nullptr);
    const TypeFormatter block(Block, &tables, nullptr);

    EXPECT_EQ(render(method, "{?=ii}", std::nullopt), "XQStruct_0badf00d");
    EXPECT_EQ(render(ivar, "^{?=ii}", "p"), "XQStruct_0badf00d *p");
    // Without tables this instance variable would be expanded; with tables, a structure that has
    // no mark prints by name even though its members are known.
    EXPECT_EQ(render(ivar, "{Unmarked=\"a\"i}", "u"), "struct Unmarked u");
    EXPECT_EQ(render(ivar, "{_marked=\"a\"i}", "m"), "struct _marked {\n        int a;\n    } m");
    // The mark doesn't make a method expand the structure.
    EXPECT_EQ(render(method, "{_marked=\"a\"i}", "m"), "struct _marked m");
    // The declaration formatter expands its own structure and names the nested ones.
    EXPECT_EQ(render(declaration, "{CGPoint=\"x\"d}", std::nullopt), "struct CGPoint {\n    double x;\n}");
    // CGPoint and the anonymous structure both have typedefs, so Line's members use those names
    // and no nested body is printed.
    EXPECT_EQ(render(declaration, "{Line=\"a\"{CGPoint=\"x\"d}\"b\"{?=ii}}", std::nullopt),
              "struct Line {\n    CGPointAlias a;\n    XQStruct_0badf00d b;\n}");
    // Block signatures never find typedef names.
    EXPECT_EQ(render(block, "{?=ii}", std::nullopt), "struct");
    // The method formatter knows CGPoint as CGPointAlias, but the signature inside the block
    // follows the block rule and prints "struct CGPoint".
    EXPECT_EQ(render(method, "@?<v@?{CGPoint=d}>", std::nullopt), "void (^)(struct CGPoint)");
}

class RecordingSink final : public TypeNameSink {
public:
    // Sets drop repeats and ignore order, so the tests compare which names were reported, not how
    // often. Emplacing from the view makes an owned copy of the name.
    std::set<std::string> classes, protocols;
    void addClassName(std::string_view n) override { classes.emplace(n); }
    void addProtocolName(std::string_view n) override { protocols.emplace(n); }
};

// The returned text is ignored here; only the sink's contents matter. The sink gathers names over
// all four renders, and the exact comparison at the end also proves that NSData and Hidden were
// not reported.
TEST(NameReports, PrintedClassAndProtocolNamesAreReported) {
    RecordingSink sink;
    const TypeFormatter ivar(Ivar, nullptr, &sink);
    render(ivar, "@\"NSString<NSCopying>\"", "a");
    render(ivar, "@\"<Greeter>\"", "b");
    render(ivar, "{?=\"o\"@\"NSArray\"}", "c");  // expanded, so printed
    render(ivar, "@?<v@?@\"NSData\"@\"<Hidden>\">", "d");  // block names go nowhere
    EXPECT_EQ(sink.classes, (std::set<std::string>{"NSArray", "NSString"}));
    EXPECT_EQ(sink.protocols, (std::set<std::string>{"Greeter", "NSCopying"}));

    // A fresh sink keeps the earlier names out. NSArray must be absent because the structure's
    // members aren't printed in a method, while NSError is reported through its pointer.
    RecordingSink methodSink;
    const TypeFormatter method(Method, nullptr, &methodSink);
    render(method, "{?=\"o\"@\"NSArray\"}", std::nullopt);  // not expanded, members unprinted
    render(method, "^@\"NSError\"", std::nullopt);
    EXPECT_EQ(methodSink.classes, (std::set<std::string>{"NSError"}));

    // Even with a sink passed in, a formatter in the Block role reports nothing.
    RecordingSink blockSink;
    const TypeFormatter block(Block, nullptr, &blockSink);
    render(block, "@\"NSString\"", std::nullopt);
    EXPECT_TRUE(blockSink.classes.empty());
}

}  // namespace
}  // namespace kuv::classdump
