#include "catalogue/live_catalogue.hpp"

#include <bit>
#include <utility>

namespace kuv::catalogue {
namespace {

// An empty key still needs a non-null view, since null marks a free slot.
std::string_view nonNull(std::string_view text) { return text.data() != nullptr ? text : ""; }

}  // namespace

LiveCatalogue::LiveCatalogue(const LanguageTable& table) {
    // At most half full, so probes stay short.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, table.size() * 2));
    slots_.resize(capacity);
    mask_ = capacity - 1;
    for (const auto& [key, text] : table) insertNew(hashText(key), nonNull(key), nonNull(text));
}

LiveCatalogue::Slot* LiveCatalogue::slotFor(std::string_view key, std::uint64_t hash) {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.key.data() == nullptr || (slot.hash == hash && slot.key == key)) return &slot;
    }
}

void LiveCatalogue::insertNew(std::uint64_t hash, std::string_view key, std::string_view text) {
    Slot* slot = slotFor(key, hash);
    if (slot->key.data() == nullptr) ++used_;
    *slot = {hash, key, text};
}

void LiveCatalogue::growIfNeeded() {
    if ((used_ + 1) * 2 <= slots_.size()) return;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.size() * 2));
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.key.data() != nullptr) insertNew(slot.hash, slot.key, slot.text);
}

void LiveCatalogue::merge(std::string_view key, std::string_view text) {
    const std::uint64_t hash = hashText(key);
    Slot* slot = slotFor(key, hash);
    if (slot->key.data() == nullptr) {
        growIfNeeded();
        insertNew(hash, arena_.store(key), arena_.store(text));
    } else if (slot->text != text) {
        // The old text stays where it is: a caller may still hold it.
        slot->text = arena_.store(text);
    }
}

}  // namespace kuv::catalogue
