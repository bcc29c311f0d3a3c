// Storage for merged texts that only grows: a text handed out by a lookup
// outlives any later merge that replaces its entry. The process-wide live
// table, and so its arena, is never destroyed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kuv::catalogue {

class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena();

    // A copy of `text`, followed by a NUL so that it also serves as a C string.
    std::string_view store(std::string_view text);

private:
    static constexpr size_t kBlockSize = 16 * 1024;
    std::vector<char*> blocks_;  // owned
    char* cursor_ = nullptr;
    size_t room_ = 0;
};

}  // namespace kuv::catalogue
