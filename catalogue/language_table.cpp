/*
 * A hash table that keeps its entries in insertion order in one array and finds them through a
 * separate index of slots. A slot holds an entry's number plus one, and zero marks it as free.
 * Collisions move on to the next slot, wrapping at the end, so the index must have a power-of-two
 * size and at least one free slot. Growth therefore comes before the search for a slot, and a
 * change of index size places all entries anew. Keys and texts are held as views, whose characters
 * the owner of the table must keep alive.
 */
#include "kuv/language_table.hpp"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace kuv {
namespace {

// The index stays at most half full, so probes stay short.
std::size_t indexSlotsFor(std::size_t entries) {
    // The power of two lets a mask stand in for the remainder. Four entries need 8 slots, five
    // need 10 and so get 16, and 493 need 986 and so get 1024.
    return std::bit_ceil(std::max<std::size_t>(8, entries * 2));
}

}  // namespace

// When the list repeats a key, the first text stays, because emplace refuses a key that is already
// present.
LanguageTable::LanguageTable(std::initializer_list<value_type> entries) {
    // Sizing the index for the whole list up front spares the repeated rebuilds that growing entry
    // by entry would cause.
    reserve(entries.size());
    for (const auto& [key, text] : entries) emplace(key, text);
}

// Only ever enlarges the index: a count smaller than the present one leaves it as it is.
void LanguageTable::reserve(std::size_t count) {
    entries_.reserve(count);
    // A fresh index is filled from entries_, so this may be called on a table that already has
    // entries.
    if (indexSlotsFor(count) > index_.size()) rebuildIndex(indexSlotsFor(count));
}

// Discards the old index and enters all entries again under the new mask. The number of slots must
// be a power of two and larger than the number of entries; without a free slot the probe loop
// below would not end.
void LanguageTable::rebuildIndex(std::size_t slots) {
    // Entry numbers are 32-bit; no table comes near that.
    if (slots > UINT32_MAX) throw std::length_error("LanguageTable: too many entries");
    // Pointers that slotFor returned earlier are no longer valid after this.
    index_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // No keys are compared here, since the entries are already known to differ from one
        // another; the first free slot will do.
        std::size_t slot = detail::hashText(entries_[i].first) & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        // Stored as the position plus one, so that entry 0 is not mistaken for a free slot.
        index_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

// Returns the slot that holds the key or, if the key is absent, the free slot where it belongs.
// The index must not be empty: its size minus one would wrap round, and the probe would read
// outside it.
std::uint32_t* LanguageTable::slotFor(std::string_view key) noexcept {
    const std::size_t mask = index_.size() - 1;
    // The loop has no end condition of its own. It stops because the index is at most half full,
    // so a free slot turns up sooner or later.
    for (std::size_t slot = detail::hashText(key) & mask;; slot = (slot + 1) & mask) {
        std::uint32_t& entry = index_[slot];
        if (entry == 0 || entries_[entry - 1].first == key) return &entry;
    }
}

// Adds the entry only if its key is new and returns whether it did; an existing text is left
// alone. The table keeps the views it is given, so callers pass characters that outlive it, as
// LiveCatalogue does with its arena copies.
bool LanguageTable::emplace(std::string_view key, std::string_view text) {
    if (contains(key)) return false;
    // Has to come before slotFor: it makes sure of at least 8 slots, and a rebuild afterwards
    // would leave the slot pointer dangling. With 8 slots, the fifth entry asks for 16 and
    // triggers the rebuild.
    if (indexSlotsFor(size() + 1) > index_.size()) rebuildIndex(indexSlotsFor(size() + 1));
    std::uint32_t* slot = slotFor(key);
    // The slot is written only after the entry exists. If adding the entry throws, the index still
    // describes the table as it was. The new size is at the same time the new entry's position
    // plus one.
    entries_.emplace_back(key, text);
    *slot = static_cast<std::uint32_t>(entries_.size());
    return true;
}

// Replaces the text of a present key in place, so its position in the order stays the same. A new
// key goes to the end through emplace.
void LanguageTable::insert_or_assign(std::string_view key, std::string_view text) {
    if (const value_type* present = findEntry(key)) {
        // Only the text view changes, while the key view stored first stays. LiveCatalogue::merge
        // relies on this when it passes the caller's own key, uncopied, for an entry that is
        // already present.
        entries_[static_cast<std::size_t>(present - entries_.data())].second = text;
        return;
    }
    emplace(key, text);
}

// Two tables are equal when they hold the same pairs, whatever their order of insertion.
bool operator==(const LanguageTable& a, const LanguageTable& b) noexcept {
    // With equal sizes and no repeated key in either table, finding each entry of one in the other
    // is enough; the reverse check would add nothing.
    if (a.size() != b.size()) return false;
    for (const auto& [key, text] : a) {
        const std::string_view* other = b.findText(key);
        if (other == nullptr || *other != text) return false;
    }
    return true;
}

}  // namespace kuv
