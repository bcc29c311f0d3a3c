// Method encodings and selectors to method text.
#include <gtest/gtest.h>

#include "classdump/types/method_text.hpp"

namespace kuv::classdump {
namespace {

// Feeds selector and encoding pairs to appendMethodText and compares the complete text it appends.
// Each row runs as its own parameterized test, with a Method formatter that gets neither structure
// tables nor a name sink, so structures print by their own names and are not expanded.
struct MethodCase {
    const char* selector;
    const char* encoding;
    const char* expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MethodCase;
// failures then show the selector.
void PrintTo(const MethodCase& c, std::ostream* os) { *os << '"' << c.selector << '"'; }

class MethodTable : public testing::TestWithParam<MethodCase> {};

TEST_P(MethodTable, PrintsText) {
    const MethodCase& c = GetParam();
    const TypeFormatter formatter(FormatterRole::Method, nullptr, nullptr);
    std::string out;
    appendMethodText(out, c.selector, c.encoding, formatter);
    EXPECT_EQ(out, c.expected);
}

// The first three types are the return type, self and the selector, so arg1 takes the fourth:
// "v32@0:8@16@24" leaves two objects for "foo:bar:". A colon with no type left puts the error text
// in place of its argument and ends the line with a semicolon. An encoding that is empty or
// doesn't parse gives an indented comment line instead.
INSTANTIATE_TEST_SUITE_P(
    Methods, MethodTable,
    testing::Values(
        MethodCase{"description", "@16@0:8", "(id)description;"},
        MethodCase{"name", "@\"NSString\"16@0:8", "(NSString *)name;"},
        MethodCase{"setName:", "v24@0:8@\"NSString\"16", "(void)setName:(NSString *)arg1;"},
        MethodCase{"foo:bar:", "v32@0:8@16@24", "(void)foo:(id)arg1 bar:(id)arg2;"},
        MethodCase{"foo::", "v32@0:8@16@24", "(void)foo:(id)arg1:(id)arg2;"},
        MethodCase{"isEqual:", "c24@0:8c16", "(BOOL)isEqual:(BOOL)arg1;"},
        MethodCase{"flags", "rc16@0:8", "(const char)flags;"},
        MethodCase{"point", "{CGPoint=\"x\"d\"y\"d}16@0:8", "(struct CGPoint)point;"},
        MethodCase{"rect:", "v24@0:8^{CGRect={CGPoint=dd}{CGSize=dd}}16", "(void)rect:(struct CGRect *)arg1;"},
        MethodCase{"run:", "v24@0:8@?<v@?c>16", "(void)run:(void (^)(BOOL))arg1;"},
        MethodCase{".cxx_destruct", "v16@0:8", "(void).cxx_destruct;"},
        MethodCase{"init", "@@:", "(id)init;"},
        MethodCase{"foo:", "v16@0:8", "(void)foo: /* Error: Ran out of types for this method. */;"},
        MethodCase{"foo:bar:", "v20@0:8i16", "(void)foo:(int)arg1 bar: /* Error: Ran out of types for this method. */;"},
        MethodCase{"foo:", "v", "(void)foo: /* Error: Ran out of types for this method. */;"},
        MethodCase{"foo", "", "    // Error parsing type: , name: foo"},
        MethodCase{"foo", "v16@0:8{", "    // Error parsing type: v16@0:8{, name: foo"},
        MethodCase{"foo", "x", "    // Error parsing type: x, name: foo"}));

}  // namespace
}  // namespace kuv::classdump
