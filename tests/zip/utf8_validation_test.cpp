/*
 * A single table drives isValidUtf8: each row holds a byte string and the verdict it must get. The
 * accepted rows sit on the lowest and highest code points of the two-, three- and four-byte forms
 * and on both sides of the surrogate gap. The rejected rows lie just outside those edges, stop
 * early or carry a wrong continuation byte.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "adapters/utf8_validation.hpp"

namespace {

TEST(Utf8ValidationTest, AcceptsShortestFormsUpToU10FFFFOnly) {
    struct Case {
        // Built from sv literals, so the length comes from the literal: "\0inside" is seven bytes
        // here, where a C string would end at once.
        std::string_view bytes;
        bool valid;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {""sv, true},
        {"ascii \x7F"sv, true},
        {"\0inside"sv, true},
        {"\xC2\x80 \xDF\xBF"sv, true},                  // U+0080, U+07FF
        {"\xE0\xA0\x80 \xEF\xBF\xBF"sv, true},          // U+0800, U+FFFF
        {"\xED\x9F\xBF \xEE\x80\x80"sv, true},          // around the surrogates
        {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"sv, true},  // U+10000, U+10FFFF
        {"\x80"sv, false},                              // lone continuation
        {"\xC0\x80"sv, false},                          // overlong
        {"\xC1\xBF"sv, false},
        {"\xE0\x9F\xBF"sv, false},
        {"\xF0\x8F\xBF\xBF"sv, false},
        {"\xED\xA0\x80"sv, false},                      // U+D800
        {"\xED\xBF\xBF"sv, false},                      // U+DFFF
        {"\xF4\x90\x80\x80"sv, false},                  // U+110000
        {"\xF5\x80\x80\x80"sv, false},
        {"\xFF"sv, false},
        {"\xE4\xB8"sv, false},                          // cut short
        {"\xE4\x41\xAD"sv, false},                      // bad continuation
        {"\xF0\x9F\x98"sv, false},
    };
    // EXPECT lets the later rows run after a failure.
    for (const Case& c : cases) EXPECT_EQ(kuv::isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
