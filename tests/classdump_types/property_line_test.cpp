// Property attribute strings to property lines, and the accessors they name.
#include <gtest/gtest.h>

#include "classdump/types/property_attributes.hpp"

namespace kuv::classdump {
namespace {

// Turns property attribute strings into the printed @property line and compares the exact text,
// including notes about unknown or malformed attributes. An attribute string goes through
// parsePropertyAttributes first, and the result then feeds either appendPropertyText, which also
// takes the raw string for its notes, or propertyAccessors, which derives the getter and setter
// names.
struct PropertyCase {
    const char* name;
    const char* attributes;
    const char* expected;
};

// Shows the attribute string, since several rows share the property name "bad".
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << '"' << c.attributes << '"'; }

class PropertyTable : public testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyTable, PrintsLine) {
    const PropertyCase& c = GetParam();
    const TypeFormatter formatter(FormatterRole::Property, nullptr, nullptr);
    std::string out;
    appendPropertyText(out, c.name, c.attributes, parsePropertyAttributes(c.attributes), formatter);
    EXPECT_EQ(out, c.expected);
}

const std::string kLongAttributes =
    "T{LongStructureName=\"firstMember\"i\"secondMember\"i},N,X1,V_averyveryverylongbackingname";

// Printed attributes follow a fixed order, not that of the string: "Tc,N,R,Vflag" and
// "T@\"NSString\",C,N,V_name" both end their list with what comes later in that order. W prints as
// __weak before the type, but not in the row that also has P. V adds the @synthesize note, with
// "=_name" when the variable differs from the property, and D turns it into @dynamic. An empty
// attribute, as in "Ti,,N", counts as unknown. Without a leading T, or with a type that doesn't
// parse, comments replace the declaration.
INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyTable,
    testing::Values(
        PropertyCase{"name", "T@\"NSString\",C,N,V_name",
                     "@property(copy, nonatomic) NSString *name; // @synthesize name=_name;\n"},
        PropertyCase{"flag", "Tc,N,R,Vflag", "@property(nonatomic, readonly) BOOL flag; // @synthesize flag;\n"},
        PropertyCase{"count", "Ti", "@property int count;\n"},
        PropertyCase{"delegate", "T@\"<Greeter>\",W,N,V_delegate",
                     "@property(nonatomic) __weak id <Greeter> delegate; // @synthesize delegate=_delegate;\n"},
        PropertyCase{"notWeak", "T@,W,P", "@property id notWeak;\n"},
        PropertyCase{"obj", "T@,&,D,V_obj", "@property(retain) id obj; // @dynamic obj;\n"},
        PropertyCase{"on", "TB,GisOn,SsetIsOn:", "@property(getter=isOn, setter=setIsOn:) _Bool on;\n"},
        PropertyCase{"origin", "T{CGPoint=\"x\"d\"y\"d},N", "@property(nonatomic) struct CGPoint origin;\n"},
        PropertyCase{"handler", "T@?<v@?@\"NSError\">,C,N", "@property(copy, nonatomic) void (^)(NSError *);\n"},
        PropertyCase{"block", "T@?,C", "@property(copy) XQUnknownBlockType block;\n"},
        PropertyCase{"odd", "Ti,X,N,Yz",
                     "@property(nonatomic) int odd;\n// Preceding property had unknown attributes: X,Yz\n"
                     "// Original attribute string: Ti,X,N,Yz\n\n"},
        PropertyCase{"empty", "Ti,,N",
                     "@property(nonatomic) int empty;\n// Preceding property had unknown attributes: \n"
                     "// Original attribute string: Ti,,N\n\n"},
        PropertyCase{"bad", "T{broken", "// Error parsing type for property bad:\n// Property attributes: T{broken\n\n"},
        PropertyCase{"bad", "i,N",
                     "// Error: Property attributes should begin with the type ('T') attribute, property name: bad\n"
                     "// Property attributes: i,N\n\n"},
        PropertyCase{"bad", "",
                     "// Error: Property attributes should begin with the type ('T') attribute, property name: bad\n"
                     "// Property attributes: \n\n"}));

// Checks both sides of the 80-character limit for quoting the original string. X is in there
// because the quote belongs to the note about unknown attributes.
TEST(PropertyTable, LongAttributeStringsQuoteOnlyThePartAfterTheType) {
    const TypeFormatter formatter(FormatterRole::Property, nullptr, nullptr);
    // "Ti,N,X,V" has 8 characters, so 72 more make exactly 80, which is still quoted whole.
    const std::string exactly80 = "Ti,N,X,V" + std::string(72, 'v');
    ASSERT_EQ(exactly80.size(), 80u);
    std::string out;
    appendPropertyText(out, "p", exactly80, parsePropertyAttributes(exactly80), formatter);
    EXPECT_NE(out.find("// Original attribute string: " + exactly80 + "\n\n"), std::string::npos) << out;

    // At 81 characters the leading "Ti," is dropped from the quote, and the label changes to say
    // so.
    const std::string longer = exactly80 + "v";
    out.clear();
    appendPropertyText(out, "p", longer, parsePropertyAttributes(longer), formatter);
    EXPECT_NE(out.find("// Original attribute string (following type): N,X,V" + std::string(73, 'v') + "\n\n"),
              std::string::npos)
        << out;
}

// Without G or S the names come from the property: "name" gives "name" and "setName:". R leaves
// the setter unset, and a custom setter keeps the colon it has in the attribute.
TEST(Accessors, GetterAndSetterNames) {
    auto plain = propertyAccessors("name", parsePropertyAttributes("T@,N"));
    EXPECT_EQ(plain.getter, "name");
    EXPECT_EQ(plain.setter, "setName:");
    auto readOnly = propertyAccessors("name", parsePropertyAttributes("T@,R"));
    EXPECT_FALSE(readOnly.setter);
    auto custom = propertyAccessors("on", parsePropertyAttributes("TB,GisOn,SturnOn:"));
    EXPECT_EQ(custom.getter, "isOn");
    EXPECT_EQ(custom.setter, "turnOn:");
    // Capitalizing works on a whole UTF-8 character: the first bytes C3 A9 become C3 89, while the
    // same pair at the end stays as it is.
    auto unicode = propertyAccessors("\xC3\xA9t\xC3\xA9", parsePropertyAttributes("Ti"));
    EXPECT_EQ(unicode.setter, "set\xC3\x89t\xC3\xA9:");
}

}  // namespace
}  // namespace kuv::classdump
