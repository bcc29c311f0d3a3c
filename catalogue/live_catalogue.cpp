#include "catalogue/live_catalogue.hpp"

namespace kuv::catalogue {

void LiveCatalogue::merge(std::string_view key, std::string_view text) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        entries_.emplace(arena_.store(key), arena_.store(text));
    } else if (found->second != text) {
        // The old text stays where it is: a caller may still hold it.
        found->second = arena_.store(text);
    }
}

}  // namespace kuv::catalogue
