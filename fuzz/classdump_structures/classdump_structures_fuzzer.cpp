// Random type encodings through the whole structure analysis: one encoding
// per line, "i" before an instance-variable type, "m" before a method
// encoding. Every registered type is then printed as the writer prints it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classdump/types/structure_analysis.hpp"
#include "classdump/types/type_encoding_parser.hpp"
#include "classdump/types/type_formatter.hpp"
#include "fuzz/support/counting_type_name_sink.hpp"

using namespace kuv::classdump;
using kuv::fuzz_support::CountingTypeNameSink;

// Works in two passes: types are registered and kept while the lines are read, and printed only
// after the last line, when the analysis has seen them all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    StructureAnalysis analysis;
    std::vector<ObjCType> ivars;
    std::vector<std::vector<ObjCType>> methods;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        // The last line may lack a line feed. find then gives npos, and npos + 1 would wrap to 0,
        // removing nothing and looping forever, so the whole rest is dropped instead.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (line.empty()) continue;
        const char kind = line.front();
        line.remove_prefix(1);
        // Any first byte other than 'm' marks an instance variable, not just 'i'. A line that does
        // not parse adds nothing.
        if (kind == 'm') {
            if (auto parsed = parseMethodTypeEncoding(line)) {
                // Registration reads the types in place, so it has to come before the move on the
                // next line.
                for (const ObjCType& type : *parsed.value) analysis.registerType(type, true);
                methods.push_back(std::move(*parsed.value));
            }
        } else if (auto parsed = parseTypeEncoding(line)) {
            analysis.registerType(*parsed.value, false);
            ivars.push_back(std::move(*parsed.value));
        }
    }
    analysis.finishRegistration();

    CountingTypeNameSink sink;
    std::string out;
    const TypeFormatter declarations(FormatterRole::StructureDeclaration, &analysis, &sink);
    analysis.appendSharedStructureSections(out, declarations);
    const TypeFormatter ivarFormatter(FormatterRole::InstanceVariable, &analysis, &sink);
    const TypeFormatter propertyFormatter(FormatterRole::Property, &analysis, &sink);
    for (ObjCType& type : ivars) {
        // Prepares a copy, so ivars keeps the type as parsed; both formatters below print that
        // same prepared copy.
        ObjCType printed = type;
        analysis.prepareForPrinting(printed);
        ivarFormatter.appendVariable(out, printed, "v");
        propertyFormatter.appendVariable(out, printed, "p");
    }
    const TypeFormatter methodFormatter(FormatterRole::Method, &analysis, &sink);
    // Method types are printed as parsed, without prepareForPrinting, and with no variable name.
    for (const auto& types : methods)
        for (const ObjCType& type : types) methodFormatter.appendVariable(out, type, std::nullopt);
    return 0;
}
