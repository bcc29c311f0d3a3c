// One explicit list of the providers, so that a static library keeps every
// table the list names: a provider that only registered itself from a static
// initializer in its own file would be dropped by the linker.
#include "catalogue/table_registry.hpp"

#ifndef KUV_WITH_LANGUAGE_TABLES
#define KUV_WITH_LANGUAGE_TABLES 1
#endif

#define KUV_TABLE_PROVIDER(ClassName) \
    TableProvider { #ClassName, &::kuv::ClassName::localizableDic }

namespace kuv::catalogue {
namespace {

constexpr TableProvider kBuiltInProviders[] = {
    // The Chinese tables belong to the catalogue's core and are always built.
    KUV_TABLE_PROVIDER(KUVLocalized_traditional),
    KUV_TABLE_PROVIDER(KUVLocalized_hk),
#if KUV_WITH_LANGUAGE_TABLES
// One line per further language table, e.g.
//  KUV_TABLE_PROVIDER(KUVLocalized_french),
#endif
};

}  // namespace

TableRegistry builtInTableProviders() { return kBuiltInProviders; }

const TableProvider* findTableProvider(TableRegistry registry, std::string_view className) {
    for (const TableProvider& provider : registry)
        if (provider.className == className && provider.localizableDic != nullptr) return &provider;
    return nullptr;
}

}  // namespace kuv::catalogue
