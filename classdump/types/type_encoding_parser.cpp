/*
 * Turns Objective-C type encoding strings into trees of ObjCType by recursive descent. One Parser
 * holds a cursor over the text; parseType dispatches on the character there and recurses for
 * pointed-to, array, member and block signature types, raising the depth at each level. Failure
 * travels up as false while the parser keeps the error. The free functions at the end each create
 * a Parser and differ in how much text they accept: one leading type, exactly one type, or a list
 * of types with stack offsets.
 */
#include "classdump/types/type_encoding_parser.hpp"

#include <fmt/format.h>

namespace kuv::classdump {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A '?' reaches this test only when it stands alone: parseType takes it after '^' as a function
// pointer, and parseObject takes it after '@' as a block.
bool isPrimitiveCode(char c) {
    switch (c) {
        case 'c': case 'i': case 's': case 'l': case 'q':
        case 'C': case 'I': case 'S': case 'L': case 'Q':
        case 'f': case 'd': case 'D': case 'B': case 'v': case '?':
        case '*': case '#': case ':': case '%': case 't': case 'T':
            return true;
        default:
            return false;
    }
}

// Modifiers are prefixes and can stack: "rn*" becomes an 'r' node holding an 'n' node holding the
// primitive '*'.
bool isModifierCode(char c) {
    switch (c) {
        case 'r': case 'n': case 'N': case 'o': case 'O': case 'R': case 'V': case 'A': case 'j':
            return true;
        default:
            return false;
    }
}

// Where an object's quoted class name could also be the name of the next
// member ({x="a"@"b"i}), the character after the closing quote decides.
enum class QuoteContext { ClassName, NamedMember };

// Single use: the cursor only moves forward and a recorded failure is not cleared, so each text
// needs its own Parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    size_t position() const { return pos_; }
    const TypeParseError& error() const { return error_; }
    bool failed() const { return failed_; }

    // Parses one type at the cursor. `out` must be freshly constructed, because held types,
    // members and protocols are appended to it; after a failure it may be partly filled and should
    // be discarded.
    bool parseType(ObjCType& out, int depth, QuoteContext quotes) {
        // Bounds the recursion, so a long run such as "^^^^" ends in an error instead of
        // exhausting the stack.
        if (depth > kMaxTypeNesting) return fail("type nested too deeply");
        if (atEnd()) return fail("type expected but the encoding ended");
        const char c = text_[pos_];
        if (isPrimitiveCode(c)) {
            ++pos_;
            out.kind = TypeKind::Primitive;
            out.code = c;
            return true;
        }
        if (isModifierCode(c)) {
            ++pos_;
            out.kind = TypeKind::Modifier;
            out.code = c;
            return parseHeld(out, depth, quotes);
        }
        switch (c) {
            case '^':
                ++pos_;
                out.code = '^';
                // Must be tested before parseHeld, which would otherwise read the '?' as a
                // primitive and yield a plain pointer.
                if (peek() == '?') {
                    ++pos_;
                    out.kind = TypeKind::FunctionPointer;
                    return true;
                }
                out.kind = TypeKind::Pointer;
                // The quote context is handed down because the ambiguity survives the prefix: in
                // {x="a"^@"b"i} the "b" after the pointer is still the next member's name.
                return parseHeld(out, depth, quotes);
            case '[':
                ++pos_;
                out.kind = TypeKind::Array;
                out.code = '[';
                if (!parseDigits(out.count, "array count expected")) return false;
                if (!parseHeld(out, depth, quotes)) return false;
                return expect(']', "']' expected at the end of an array");
            case 'b':
                ++pos_;
                out.kind = TypeKind::BitField;
                out.code = 'b';
                return parseDigits(out.count, "bit-field width expected");
            case '@':
                ++pos_;
                return parseObject(out, depth, quotes);
            case '{':
            case '(':
                ++pos_;
                return parseStructure(out, c, depth);
            default:
                return fail(fmt::format("unknown type character '{}'", printable(c)));
        }
    }

    // Types up to the end of the text or up to `terminator`, each optionally
    // followed by a stack offset.
    bool parseTypeList(std::vector<ObjCType>& out, int depth, char terminator) {
        // An empty list succeeds. With "v16@0:8" the loop yields the types v, @ and :, while
        // skipOffset drops 16, 0 and 8.
        while (!atEnd() && peek() != terminator) {
            ObjCType& type = out.emplace_back();
            if (!parseType(type, depth, QuoteContext::ClassName)) return false;
            skipOffset();
        }
        return true;
    }

    bool fail(std::string message) {
        // The first failure wins, so the message and position describe where parsing first
        // stopped. Returning false lets callers write `return fail(...)`.
        if (!failed_) {
            failed_ = true;
            error_ = TypeParseError{std::move(message), pos_};
        }
        return false;
    }

private:
    static std::string printable(char c) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would
        // not format as two hex digits.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) return fmt::format("\\x{:02x}", u);
        return std::string(1, c);
    }

    bool expect(char c, const char* message) {
        if (peek() != c || atEnd()) return fail(message);
        ++pos_;
        return true;
    }

    bool parseHeld(ObjCType& out, int depth, QuoteContext quotes) {
        out.held.emplace_back();
        return parseType(out.held.front(), depth + 1, quotes);
    }

    // Keeps the digits as text, so a very long count cannot overflow and leading zeros are
    // preserved.
    bool parseDigits(std::string& out, const char* message) {
        const size_t start = pos_;
        while (!atEnd() && isDigit(text_[pos_])) ++pos_;
        if (pos_ == start) return fail(message);
        out.assign(text_.substr(start, pos_ - start));
        return true;
    }

    void skipOffset() {
        size_t p = pos_;
        if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) ++p;
        const size_t digits = p;
        while (p < text_.size() && isDigit(text_[p])) ++p;
        // The cursor moves only if digits were found; a lone sign stays in place and is then
        // rejected by parseType as an unknown type.
        if (p > digits) pos_ = p;
    }

    // Text between double quotes starting at pos_ (which holds the opening
    // quote); nullopt when the closing quote is missing.
    std::optional<std::string_view> quotedAt(size_t at) const {
        if (at >= text_.size() || text_[at] != '"') return std::nullopt;
        // An empty pair of quotes gives an empty view, which is distinct from nullopt.
        const size_t close = text_.find('"', at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return text_.substr(at + 1, close - at - 1);
    }

    bool parseObject(ObjCType& out, int depth, QuoteContext quotes) {
        out.code = '@';
        if (peek() == '?' && !atEnd()) {
            ++pos_;
            out.kind = TypeKind::Block;
            if (peek() == '<' && !atEnd()) {
                ++pos_;
                if (!parseTypeList(out.blockTypes, depth + 1, '>')) return false;
                return expect('>', "'>' expected at the end of a block signature");
            }
            return true;
        }
        out.kind = TypeKind::Object;
        const auto quoted = quotedAt(pos_);
        if (!quoted) {
            if (peek() == '"' && !atEnd()) return fail("unterminated class name");
            return true;  // plain id
        }
        // In {x="a"@"b"i} the character after "b" is 'i', so "b" names the next member and the
        // object is a plain id. In {x="a"@"b"} it is '}', so "b" is the class name.
        if (quotes == QuoteContext::NamedMember) {
            const size_t after = pos_ + quoted->size() + 2;
            const char next = after < text_.size() ? text_[after] : '\0';
            const bool isClassName = after >= text_.size() || next == '"' || next == '}' || next == ')';
            // The cursor stays on the opening quote, so the member loop in parseStructure reads
            // that text as a name.
            if (!isClassName) return true;  // an id, followed by the next member's name
        }
        pos_ += quoted->size() + 2;
        return splitObjectName(*quoted, out);
    }

    // "Class", "<P1><P2>" or "Class<P1><P2>".
    bool splitObjectName(std::string_view quoted, ObjCType& out) {
        const size_t open = quoted.find('<');
        // When there is no '<', `open` is npos and substr returns the whole text. For "<P1>" the
        // name is empty and only the protocol list is filled.
        out.name.assign(quoted.substr(0, open));
        if (open == std::string_view::npos) return true;
        std::string_view rest = quoted.substr(open);
        while (!rest.empty()) {
            if (rest.front() != '<') return fail("malformed protocol list in object type");
            const size_t close = rest.find('>');
            if (close == std::string_view::npos) return fail("malformed protocol list in object type");
            // For "<P1><P2>" the first '>' is at 3, so substr(1, 2) gives "P1" and removing 4
            // characters leaves "<P2>".
            out.protocols.emplace_back(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
        }
        return true;
    }

    bool parseStructure(ObjCType& out, char open, int depth) {
        const char close = open == '{' ? '}' : ')';
        out.kind = open == '{' ? TypeKind::Structure : TypeKind::Union;
        out.code = open;
        // The name runs to '=' or the closing bracket; template arguments in
        // angle brackets may hold either.
        const size_t start = pos_;
        // Counts open angle brackets so that in "{v<a=b>=i}" the first '=' belongs to the name
        // "v<a=b>" and the second starts the members.
        int angles = 0;
        while (true) {
            if (atEnd()) return fail("unterminated structure or union");
            const char c = text_[pos_];
            if (angles == 0 && (c == '=' || c == close)) break;
            if (c == '<') ++angles;
            else if (c == '>' && angles > 0) --angles;
            ++pos_;
        }
        out.name.assign(text_.substr(start, pos_ - start));
        // A bare "{x}" ends here, with no member list read.
        if (text_[pos_] == close) {
            ++pos_;
            return true;
        }
        ++pos_;  // '='
        while (true) {
            if (atEnd()) return fail("unterminated structure or union");
            if (text_[pos_] == close) {
                ++pos_;
                // "{x=}" has a list but no members, so hasMembers is false there.
                out.hasMembers = !out.members.empty();
                return true;
            }
            ObjCMember& member = out.members.emplace_back();
            QuoteContext quotes = QuoteContext::ClassName;
            if (text_[pos_] == '"') {
                const auto memberName = quotedAt(pos_);
                if (!memberName) return fail("unterminated member name");
                member.name.emplace(*memberName);
                pos_ += memberName->size() + 2;
                // Only a member with a quoted name makes a quote after '@' ambiguous; in an
                // unnamed list it can only be a class name.
                quotes = QuoteContext::NamedMember;
            }
            if (!parseType(member.type, depth + 1, quotes)) return false;
        }
    }

    // A view, so the caller's text must outlive the parser.
    std::string_view text_;
    size_t pos_ = 0;
    bool failed_ = false;
    TypeParseError error_;
};

}  // namespace

// Leaves trailing text to the caller: "i4" succeeds with consumed at 1.
TypeParseResult<ObjCType> parseLeadingTypeEncoding(std::string_view text) {
    TypeParseResult<ObjCType> result;
    Parser parser(text);
    ObjCType type;
    if (!parser.parseType(type, 0, QuoteContext::ClassName)) {
        result.error = parser.error();
        return result;
    }
    result.value.emplace(std::move(type));
    result.consumed = parser.position();
    return result;
}

TypeParseResult<ObjCType> parseTypeEncoding(std::string_view encoding) {
    auto result = parseLeadingTypeEncoding(encoding);
    // Stack offsets are not skipped here, so "i4" is rejected with the error at position 1. The
    // value is dropped so that a failed result carries only the error.
    if (result && result.consumed != encoding.size()) {
        result.value.reset();
        result.error = TypeParseError{"unexpected text after the type", result.consumed};
    }
    return result;
}

TypeParseResult<std::vector<ObjCType>> parseMethodTypeEncoding(std::string_view encoding) {
    TypeParseResult<std::vector<ObjCType>> result;
    Parser parser(encoding);
    std::vector<ObjCType> types;
    if (!parser.parseTypeList(types, 0, '\0') || !parser.atEnd()) {
        // The '\0' terminator also stops the list at an embedded null character, where
        // parseTypeList returns true before the end. No error has been recorded in that case, so
        // one is added here.
        if (!parser.failed()) parser.fail("unexpected character in method encoding");
        result.error = parser.error();
        return result;
    }
    result.value.emplace(std::move(types));
    result.consumed = parser.position();
    return result;
}

}  // namespace kuv::classdump
