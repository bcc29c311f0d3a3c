// The string catalogue: every user-interface text is looked up by its text
// key (as a rule its Simplified Chinese wording) and answered in the display
// language chosen from the locale on the first lookup of the process.
#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <string_view>

#include "kuv/language_table.hpp"

namespace kuv {

// A table provider answers a new language table on every call. The tables of
// the compiled-in providers view static literals: building one copies no text.
template <class Provider>
concept KUVLocalizedProtocol = requires {
    { Provider::localizableDic() } -> std::convertible_to<LanguageTable>;
};

// The front of the catalogue. Class-level operations only.
//
// Threads: lookups may come from any thread; the set-up runs once, on the
// first lookup. Afterwards the live table takes no lock, so a merge must not
// run while another thread looks up or merges.
class KUVLocalized {
public:
    KUVLocalized() = delete;

    static constexpr std::int64_t version() noexcept { return 100; }

    // Merges `info` into the live table when it holds one of
    //   std::map<std::string, std::string>,
    //   std::unordered_map<std::string, std::string>,
    //   std::map<std::string_view, std::string_view>,
    //   std::unordered_map<std::string_view, std::string_view>,
    //   LanguageTable;
    // any other value, an empty std::any included, is ignored. The texts are
    // copied, so the caller's storage may go away afterwards. Before the first
    // lookup there is no live table yet and nothing is stored.
    static void addLocalizableInfo(const std::any& info);

    // The text for `key`, or else `key` itself (null for a null key). A miss
    // outside Chinese mode writes one line to the system log. A returned text
    // stays valid for the life of the process, also after a later merge
    // replaces its entry.
    static const char* localizableForKey(const char* key);
    static std::string_view localizableForKey(std::string_view key);

    // The English base table.
    static LanguageTable localizableDic();
};

class KUVLocalized_chinese {
public:
    KUVLocalized_chinese() = delete;
    static LanguageTable localizableDic();
};

class KUVLocalized_traditional {
public:
    KUVLocalized_traditional() = delete;
    static LanguageTable localizableDic();
};

class KUVLocalized_hk {
public:
    KUVLocalized_hk() = delete;
    static LanguageTable localizableDic();
};

static_assert(KUVLocalizedProtocol<KUVLocalized>);
static_assert(KUVLocalizedProtocol<KUVLocalized_chinese>);
static_assert(KUVLocalizedProtocol<KUVLocalized_traditional>);
static_assert(KUVLocalizedProtocol<KUVLocalized_hk>);

}  // namespace kuv
