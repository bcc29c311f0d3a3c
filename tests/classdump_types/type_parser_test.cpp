// What the parser accepts, what it refuses, and how far it reads.
#include <gtest/gtest.h>

#include <string>

#include "classdump/types/type_encoding_parser.hpp"

namespace kuv::classdump {
namespace {

// Checks the parser's entry points against each other: parseTypeEncoding must use up its whole
// input, parseLeadingTypeEncoding stops after one type and reports its length, and
// parseMethodTypeEncoding reads a list with offsets between the types. Refused inputs must carry a
// message and an offset inside the input or at its end. splitTemplateName is tested here too, on
// names alone.
class Refused : public testing::TestWithParam<std::string> {};

TEST_P(Refused, EndsInAnError) {
    const auto parsed = parseTypeEncoding(GetParam());
    EXPECT_FALSE(parsed) << GetParam();
    EXPECT_FALSE(parsed.error.message.empty());
    EXPECT_LE(parsed.error.offset, GetParam().size());
}

// "i5" is refused here although a method encoding may have digits after a type. The explicit
// length of 2 keeps the null byte in the string, so it counts as trailing input.
INSTANTIATE_TEST_SUITE_P(
    Malformed, Refused,
    testing::Values("", "x", "^", "[10", "[i]", "[10i", "b", "bx", "{foo=i", "{foo", "(u=i", "{?=\"a\"}",
                    "{?=\"a", "@\"NSString", "@\"NSObject<P\"", "@\"NSObject<P>x\"", "@?<v@?", "i5",
                    "{a<b=i}", "r", std::string("i\0", 2), "\xff"));

// A run of "^" needs no closing character, so the nesting limit alone can refuse it; the bracketed
// forms are also left unclosed.
TEST(Nesting, DeepOrSelfRepeatingEncodingsEndInAnError) {
    for (const std::string_view wrap : {"^", "r", "[1", "{a=", "@?<"}) {
        std::string encoding;
        for (int i = 0; i < 100000; ++i) encoding += wrap;
        encoding += "i";
        const auto parsed = parseTypeEncoding(encoding);
        EXPECT_FALSE(parsed) << wrap;
    }
    // Exactly kMaxTypeNesting pointers around an int must still parse.
    std::string fine(kMaxTypeNesting, '^');
    fine += 'i';
    EXPECT_TRUE(parseTypeEncoding(fine));
}

// The comma inside the template name must not end the type: the closing brace is character 23, and
// ",N,V_x" stays unread.
TEST(LeadingType, StopsAfterOneType) {
    const auto parsed = parseLeadingTypeEncoding("{vector<int, int>=\"a\"i},N,V_x");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.consumed, 23u);
    EXPECT_EQ(parsed.value->name, "vector<int, int>");
    ASSERT_EQ(parsed.value->members.size(), 1u);
    EXPECT_EQ(*parsed.value->members[0].name, "a");
}

// The six types are return, self, selector and three arguments, so index 3 is the first argument.
// The offset may be negative, as in "-24", or absent, but can't come before the first type. An
// empty string is valid and gives an empty list.
TEST(MethodTypes, SkipsOffsetsAndKeepsEveryType) {
    const auto parsed = parseMethodTypeEncoding("v32@0:8@\"NSString\"16^{CGPoint=dd}-24@?<v@?>28");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed.value->size(), 6u);
    EXPECT_EQ((*parsed.value)[3].name, "NSString");
    EXPECT_EQ((*parsed.value)[4].kind, TypeKind::Pointer);
    EXPECT_EQ((*parsed.value)[5].blockTypes.size(), 2u);
    EXPECT_TRUE(parseMethodTypeEncoding("v@:"));
    ASSERT_TRUE(parseMethodTypeEncoding(""));
    EXPECT_TRUE(parseMethodTypeEncoding("").value->empty());
    EXPECT_FALSE(parseMethodTypeEncoding("v16@0:8{"));
    EXPECT_FALSE(parseMethodTypeEncoding("16v"));
}

// With protocols alone there is no class name, and the type still counts as id.
TEST(Objects, QuotedNamesSplitIntoClassAndProtocols) {
    const auto typed = parseTypeEncoding("@\"NSObject<A><B>\"");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed.value->name, "NSObject");
    EXPECT_EQ(typed.value->protocols, (std::vector<std::string>{"A", "B"}));
    const auto onlyProtocols = parseTypeEncoding("@\"<Greeter>\"");
    ASSERT_TRUE(onlyProtocols);
    EXPECT_TRUE(onlyProtocols.value->isId());
    EXPECT_EQ(onlyProtocols.value->protocols, (std::vector<std::string>{"Greeter"}));
}

// Commas split arguments at the outer level only, so "std::pair<a,b>" stays whole, and the space
// before the last bracket is trimmed. A name without brackets, without a closing bracket or
// without a base gives no split.
TEST(TemplateNames, SplitAtOutermostBrackets) {
    const auto split = splitTemplateName("map<int, std::pair<a,b> >::iterator");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->base, "map");
    EXPECT_EQ(split->arguments, (std::vector<std::string_view>{"int", "std::pair<a,b>"}));
    EXPECT_EQ(split->suffix, "::iterator");
    EXPECT_FALSE(splitTemplateName("CGRect"));
    EXPECT_FALSE(splitTemplateName("broken<int"));
    EXPECT_FALSE(splitTemplateName("<int>"));
}

}  // namespace
}  // namespace kuv::classdump
