// Type encodings, method encodings and property attribute strings straight
// from the input, through parsing and every formatter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "classdump/types/method_text.hpp"
#include "classdump/types/property_attributes.hpp"
#include "classdump/types/type_encoding_parser.hpp"
#include "classdump/types/type_formatter.hpp"
#include "fuzz/support/counting_type_name_sink.hpp"

using namespace kuv::classdump;
using kuv::fuzz_support::CountingTypeNameSink;

// Reads the same bytes in three ways, as a type encoding, a method encoding and an attribute
// string, so an input need not say which it is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CountingTypeNameSink sink;
    std::string out;
    if (auto type = parseTypeEncoding(input)) {
        for (const auto role : {FormatterRole::InstanceVariable, FormatterRole::Method, FormatterRole::Property,
                                FormatterRole::StructureDeclaration, FormatterRole::BlockSignature}) {
            // The null analysis makes the formatters run with no registered structures to consult.
            const TypeFormatter formatter(role, nullptr, &sink);
            formatter.appendVariable(out, *type.value, "name");
            formatter.appendVariable(out, *type.value, std::nullopt);
        }
    }
    const TypeFormatter method(FormatterRole::Method, nullptr, &sink);
    // The selector has three colons, one with no name before it, and a tail after the last, set
    // against however many argument types the input yields.
    appendMethodText(out, "a:b::c", input, method);
    const TypeFormatter property(FormatterRole::Property, nullptr, &sink);
    const auto attributes = parsePropertyAttributes(input);
    // The raw input serves as the property's attribute text beside its own parsed form.
    appendPropertyText(out, "name", input, attributes, property);
    (void)propertyAccessors("name", attributes);
    return 0;
}
