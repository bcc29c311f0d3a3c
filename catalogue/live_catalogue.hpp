// The process-wide table that every lookup reads: the set-up's tables, viewed
// in place, plus the texts that callers merged, copied into an arena.
#pragma once

#include <string_view>

#include "catalogue/text_arena.hpp"
#include "kuv/language_table.hpp"

namespace kuv::catalogue {

class LiveCatalogue {
public:
    // `table` must view texts that live until the process ends, each followed
    // by a NUL (the compiled-in literals are).
    explicit LiveCatalogue(LanguageTable table) : entries_(std::move(table)) {}

    // One hash probe; null when the key is absent.
    const std::string_view* find(std::string_view key) const { return entries_.findText(key); }

    // Adds or replaces one entry with copies of the caller's texts.
    void merge(std::string_view key, std::string_view text);

    size_t size() const { return entries_.size(); }

private:
    LanguageTable entries_;
    TextArena arena_;
};

}  // namespace kuv::catalogue
