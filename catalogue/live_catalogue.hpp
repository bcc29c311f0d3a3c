// The process-wide table that every lookup reads: the set-up's tables, viewed
// in place, plus the texts that callers merged, copied into an arena.
//
// An open-addressing table with linear probing: a lookup hashes the key once
// and usually reads one slot, cheaper than a node-based map's bucket walk.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "catalogue/text_arena.hpp"
#include "kuv/catalogue.hpp"

namespace kuv::catalogue {

// A fast 64-bit hash of a short text (keys are a few dozen bytes).
inline std::uint64_t hashText(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * kMultiplier;
    const char* bytes = text.data();
    size_t left = text.size();
    for (; left >= 8; bytes += 8, left -= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes, 8);
        hash = (hash ^ chunk) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (left > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, bytes, left);
        hash = (hash ^ chunk) * kMultiplier;
    }
    hash ^= hash >> 32;
    hash *= kMultiplier;
    return hash ^ (hash >> 29);
}

class LiveCatalogue {
public:
    // `table` must view texts that live until the process ends, each followed
    // by a NUL (the compiled-in literals are).
    explicit LiveCatalogue(const LanguageTable& table);

    // One hash probe; null when the key is absent.
    const std::string_view* find(std::string_view key) const {
        const std::uint64_t hash = hashText(key);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.key.data() == nullptr) return nullptr;
            if (slot.hash == hash && slot.key == key) return &slot.text;
        }
    }

    // Adds or replaces one entry with copies of the caller's texts.
    void merge(std::string_view key, std::string_view text);

    size_t size() const { return used_; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view key;  // a null data() marks a free slot
        std::string_view text;
    };

    Slot* slotFor(std::string_view key, std::uint64_t hash);
    void insertNew(std::uint64_t hash, std::string_view key, std::string_view text);
    void growIfNeeded();

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
    TextArena arena_;
};

}  // namespace kuv::catalogue
