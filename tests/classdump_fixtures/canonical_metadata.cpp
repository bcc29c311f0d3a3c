/*
 * Turns decoded Objective-C metadata into lines of text, so that two readings can be compared as
 * strings. canonicalText() hands a fresh CanonicalMetadata to the engine, which calls a visit
 * method for each record; these append an unindented heading and indented detail lines to the
 * shared text_, in the order the engine visits. The level of detail changes protocols alone;
 * classes and categories print the same at both.
 */
#include "canonical_metadata.hpp"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace kuv::fixtures {
namespace {

void appendMethods(std::string& out, std::string_view kind,
                   const std::vector<classdump::MethodInfo>& methods, bool plainTypes) {
    for (const auto& method : methods) {
        out += fmt::format("  {} {} {}\n", kind, method.selector,
                           plainTypes ? withoutExtendedTypeInfo(method.typeEncoding)
                                      : std::string(method.typeEncoding));
    }
}

void appendProperties(std::string& out, const std::vector<classdump::PropertyInfo>& properties) {
    for (const auto& property : properties) {
        out += fmt::format("  property {} {}\n", property.name, property.attributes);
    }
}

void appendAdopted(std::string& out, const std::vector<std::string_view>& protocols) {
    for (std::string_view name : protocols) out += fmt::format("  adopts {}\n", name);
}

}  // namespace

std::string withoutExtendedTypeInfo(std::string_view types) {
    std::string out;
    for (size_t i = 0; i < types.size(); ++i) {
        const char c = types[i];
        if (c == '"') {
            // Skips from quote to quote; i lands on the closing one and the loop steps past it.
            // With no closing quote the result ends with what was kept so far.
            const size_t close = types.find('"', i + 1);
            if (close == std::string_view::npos) return out;
            i = close;
            continue;
        }
        // The two characters before are read from the input, so just the signature of a block type
        // is dropped and any other < outside quotes is kept.
        if (c == '<' && i >= 2 && types[i - 1] == '?' && types[i - 2] == '@') {
            // Blocks may nest: in @?<v@?<v@?>>16 the depth goes 1, 2, 1, 0, and 16 is kept. Quoted
            // names are passed over so that their own angle brackets do not count.
            int depth = 0;
            for (; i < types.size(); ++i) {
                if (types[i] == '"') {
                    const size_t close = types.find('"', i + 1);
                    if (close == std::string_view::npos) return out;
                    i = close;
                } else if (types[i] == '<') {
                    ++depth;
                } else if (types[i] == '>' && --depth == 0) {
                    break;
                }
            }
            continue;
        }
        out += c;
    }
    return out;
}

std::string libraryShortName(std::string_view installPath) {
    const size_t slash = installPath.rfind('/');
    std::string_view base = slash == std::string_view::npos ? installPath : installPath.substr(slash + 1);
    // The cut is at the first dot after the last slash, so libc++.1.dylib gives libc++.
    const size_t dot = base.find('.');
    return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

void CanonicalMetadata::visitProtocol(const classdump::ProtocolInfo& protocol) {
    const bool comparable = detail_ == CanonicalDetail::objdumpComparable;
    text_ += fmt::format("protocol {}\n", protocol.name);
    if (!comparable) appendAdopted(text_, protocol.adoptedProtocols);
    appendMethods(text_, "method", protocol.instanceMethods, comparable);
    appendMethods(text_, "classmethod", protocol.classMethods, comparable);
    if (comparable) return;
    appendMethods(text_, "optmethod", protocol.optionalInstanceMethods, false);
    appendMethods(text_, "optclassmethod", protocol.optionalClassMethods, false);
    appendProperties(text_, protocol.properties);
}

void CanonicalMetadata::visitClass(const classdump::ClassInfo& cls) {
    // A class without a superclass name still gets a super line, with a dash in it.
    text_ += fmt::format("class {}\n  super {}\n", cls.name, cls.superclassName.value_or("-"));
    if (cls.superclassLibrary) {
        text_ += fmt::format("  superlib {}\n", libraryShortName(*cls.superclassLibrary));
    }
    if (!cls.isExported) text_ += "  hidden\n";
    appendAdopted(text_, cls.adoptedProtocols);
    for (const auto& ivar : cls.ivars) {
        // An ivar without a name leaves its place empty, giving two spaces before the type.
        text_ += fmt::format("  ivar {} {}\n", ivar.name.value_or(""), ivar.typeEncoding);
    }
    appendProperties(text_, cls.properties);
    appendMethods(text_, "method", cls.instanceMethods, false);
    appendMethods(text_, "classmethod", cls.classMethods, false);
}

void CanonicalMetadata::visitCategory(const classdump::CategoryInfo& category) {
    text_ += fmt::format("category {}\n  class {}\n", category.name, category.className.value_or("-"));
    if (category.classLibrary) {
        text_ += fmt::format("  classlib {}\n", libraryShortName(*category.classLibrary));
    }
    appendAdopted(text_, category.adoptedProtocols);
    appendProperties(text_, category.properties);
    appendMethods(text_, "method", category.instanceMethods, false);
    appendMethods(text_, "classmethod", category.classMethods, false);
}

std::string canonicalText(const classdump::ClassInterfaceDumper& engine, CanonicalDetail detail) {
    CanonicalMetadata visitor(detail);
    engine.visit(visitor);
    return visitor.text();
}

std::filesystem::path fixtureDirectory() {
    return std::filesystem::path(KUV_SOURCE_DIR) / "tests" / "fixtures" / "macho";
}

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// contents must check for that. Binary mode keeps line ends as they are.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace kuv::fixtures
