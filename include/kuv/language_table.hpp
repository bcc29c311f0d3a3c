// A language table: text key to text, both views of text that outlives the
// table (the compiled-in tables view static literals). Entries keep the order
// in which they were added; a key occurs once.
//
// Stored flat: the entries in one array and an open-addressing index over
// them, so building a table of a few hundred rows takes two allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace kuv {

namespace detail {

inline std::uint64_t load64(const char* bytes) noexcept {
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    return value;
}

inline std::uint32_t load32(const char* bytes) noexcept {
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Multiplies into 128 bits and folds the halves.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// A hash of a key's length, its first and its last 16 bytes: constant time
// however long the key. Keys that agree in all three merely share a probe
// sequence; lookups still compare whole keys.
inline std::uint64_t hashText(std::string_view text) noexcept {
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull, k3 = 0x589965cc75374cc3ull;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t a = 0, b = 0;
    if (n >= 16) {
        a = mix(load64(p) ^ k0, load64(p + 8) ^ k1);
        b = mix(load64(p + n - 16) ^ k2, load64(p + n - 8) ^ k3);
    } else if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n > 0) {
        a = (static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
            (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
            static_cast<unsigned char>(p[n - 1]);
    }
    return mix(a ^ k1 ^ n, b ^ k0);
}

}  // namespace detail

class LanguageTable {
public:
    using key_type = std::string_view;
    using mapped_type = std::string_view;
    using value_type = std::pair<std::string_view, std::string_view>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    LanguageTable() = default;
    LanguageTable(std::initializer_list<value_type> entries);

    // From any range of (key, text) pairs or {key, value} rows; of a repeated
    // key the first entry is kept.
    template <class Range>
    explicit LanguageTable(const Range& entries) {
        reserve(std::size(entries));
        for (const auto& [key, text] : entries) emplace(key, text);
    }

    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }

    const_iterator find(std::string_view key) const noexcept {
        const value_type* entry = findEntry(key);
        return entry != nullptr ? begin() + (entry - entries_.data()) : end();
    }
    bool contains(std::string_view key) const noexcept { return findEntry(key) != nullptr; }
    std::size_t count(std::string_view key) const noexcept { return contains(key) ? 1 : 0; }

    // The text of `key`, or null: one hash and, as a rule, one probe.
    const std::string_view* findText(std::string_view key) const noexcept {
        const value_type* entry = findEntry(key);
        return entry != nullptr ? &entry->second : nullptr;
    }

    void reserve(std::size_t count);
    // Adds the entry unless the key is present; true when added.
    bool emplace(std::string_view key, std::string_view text);
    // Adds the entry or replaces the text of a present key.
    void insert_or_assign(std::string_view key, std::string_view text);

    // Equal entries, in any order.
    friend bool operator==(const LanguageTable& a, const LanguageTable& b) noexcept;

private:
    const value_type* findEntry(std::string_view key) const noexcept {
        if (index_.empty()) return nullptr;
        const std::size_t mask = index_.size() - 1;
        for (std::size_t slot = detail::hashText(key) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = index_[slot];
            if (entry == 0) return nullptr;
            if (entries_[entry - 1].first == key) return &entries_[entry - 1];
        }
    }
    std::uint32_t* slotFor(std::string_view key) noexcept;
    void rebuildIndex(std::size_t slots);

    std::vector<value_type> entries_;
    std::vector<std::uint32_t> index_;  // entry number + 1; 0 marks a free slot
};

}  // namespace kuv
