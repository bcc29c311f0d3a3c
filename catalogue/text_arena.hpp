// Storage for merged texts that is never freed, so a text handed out by a
// lookup outlives any later merge that replaces its entry.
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
    // Deliberately no destructor that frees: texts live until the process ends.
    ~TextArena() = default;

    // A copy of `text`, followed by a NUL so that it also serves as a C string.
    std::string_view store(std::string_view text);

private:
    static constexpr size_t kBlockSize = 16 * 1024;
    std::vector<char*> blocks_;  // owned, never released
    char* cursor_ = nullptr;
    size_t room_ = 0;
};

}  // namespace kuv::catalogue
