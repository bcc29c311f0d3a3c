#include "catalogue/live_catalogue.hpp"

namespace kuv::catalogue {

void LiveCatalogue::merge(std::string_view key, std::string_view text) {
    const std::string_view* present = entries_.findText(key);
    if (present == nullptr) {
        entries_.emplace(arena_.store(key), arena_.store(text));
    } else if (*present != text) {
        // The old text stays where it is: a caller may still hold it.
        entries_.insert_or_assign(key, arena_.store(text));
    }
}

}  // namespace kuv::catalogue
