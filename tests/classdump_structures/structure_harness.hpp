// Drives the structure analysis from type-encoding strings, the way the
// interface writer uses it: register, finish, then print.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "classdump/types/structure_analysis.hpp"
#include "classdump/types/type_encoding_parser.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump::testing_support {

class StructureHarness {
public:
    // An instance-variable type.
    StructureHarness& ivar(std::string_view encoding) {
        auto parsed = parseTypeEncoding(encoding);
        EXPECT_TRUE(parsed) << encoding << ": " << parsed.error.message;
        if (parsed) analysis.registerType(*parsed.value, false);
        return *this;
    }
    // A whole method encoding ("v24@0:8{CGPoint=dd}16").
    StructureHarness& method(std::string_view encoding) {
        auto parsed = parseMethodTypeEncoding(encoding);
        EXPECT_TRUE(parsed) << encoding << ": " << parsed.error.message;
        if (parsed)
            for (const ObjCType& type : *parsed.value) analysis.registerType(type, true);
        return *this;
    }
    StructureHarness& finish() {
        analysis.finishRegistration();
        return *this;
    }

    std::string sharedSections() {
        finish();
        const TypeFormatter declarations(FormatterRole::StructureDeclaration, &analysis, nullptr);
        std::string out;
        analysis.appendSharedStructureSections(out, declarations);
        return out;
    }

    // The declaration of an instance variable or property, after the merge
    // that precedes printing; a method type prints as parsed.
    std::string print(FormatterRole role, std::string_view encoding,
                      std::optional<std::string_view> name = std::nullopt) {
        finish();
        auto parsed = parseTypeEncoding(encoding);
        EXPECT_TRUE(parsed) << encoding << ": " << parsed.error.message;
        if (!parsed) return {};
        ObjCType type = *parsed.value;
        if (role == FormatterRole::InstanceVariable || role == FormatterRole::Property)
            analysis.prepareForPrinting(type);
        const TypeFormatter formatter(role, &analysis, nullptr);
        std::string out;
        formatter.appendVariable(out, type, name);
        return out;
    }

    StructureAnalysis analysis;
};

}  // namespace kuv::classdump::testing_support
