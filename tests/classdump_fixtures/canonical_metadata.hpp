// Prints decoded metadata in the canonical text form of
// tests/fixtures/macho/tools/objdump_canonical.py, so the decoder can be
// compared with llvm-objdump's reading of the same file and with itself
// across builds of one source.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "classdump/class_interface_dumper.hpp"
#include "classdump/objc_metadata.hpp"

namespace kuv::fixtures {

enum class CanonicalDetail {
    // Only what llvm-objdump 16 prints: protocols without optional methods,
    // properties or adopted protocols, and with plain method types.
    objdumpComparable,
    // Everything the decoder hands the interface writer.
    full,
};

class CanonicalMetadata final : public classdump::MetadataVisitor {
public:
    explicit CanonicalMetadata(CanonicalDetail detail) : detail_(detail) {}

    void visitProtocol(const classdump::ProtocolInfo& protocol) override;
    void visitClass(const classdump::ClassInfo& cls) override;
    void visitCategory(const classdump::CategoryInfo& category) override;

    const std::string& text() const { return text_; }

private:
    CanonicalDetail detail_;
    std::string text_;
};

// A protocol's extended method type less its class names and block
// signatures: `@"NSString"16@0:8@?<v@?>24` -> `@16@0:8@?24`.
std::string withoutExtendedTypeInfo(std::string_view types);

// "/System/Library/Frameworks/UIKit.framework/UIKit" -> "UIKit",
// "/usr/lib/libobjc.A.dylib" -> "libobjc", as llvm-objdump names libraries.
std::string libraryShortName(std::string_view installPath);

// The canonical text of one engine's metadata.
std::string canonicalText(const classdump::ClassInterfaceDumper& engine, CanonicalDetail detail);

// Where the committed fixtures live.
std::filesystem::path fixtureDirectory();
std::string readFile(const std::filesystem::path& path);

}  // namespace kuv::fixtures
