// The language tables that the catalogue set-up finds by class name.
#pragma once

#include <span>
#include <string_view>

#include "kuv/catalogue.hpp"

namespace kuv::catalogue {

struct TableProvider {
    std::string_view className;
    // Null for a class that does not offer localizableDic.
    LanguageTable (*localizableDic)();
};

using TableRegistry = std::span<const TableProvider>;

// The providers compiled into this build.
TableRegistry builtInTableProviders();

// The provider of that name that offers localizableDic, or null.
const TableProvider* findTableProvider(TableRegistry registry, std::string_view className);

}  // namespace kuv::catalogue
