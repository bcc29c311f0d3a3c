// A type name sink that only counts, so the formatters' calls into it run.
#pragma once

#include <cstddef>
#include <string_view>

#include "classdump/types/type_formatter.hpp"

namespace kuv::fuzz_support {

class CountingTypeNameSink final : public classdump::TypeNameSink {
public:
    size_t names = 0;
    void addClassName(std::string_view n) override { names += n.size(); }
    void addProtocolName(std::string_view n) override { names += n.size(); }
};

}  // namespace kuv::fuzz_support
