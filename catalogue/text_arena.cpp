#include "catalogue/text_arena.hpp"

#include <cstring>

namespace kuv::catalogue {

TextArena::~TextArena() {
    for (char* block : blocks_) delete[] block;
}

std::string_view TextArena::store(std::string_view text) {
    const size_t needed = text.size() + 1;
    char* place;
    if (needed > kBlockSize / 4) {
        // A large text gets a block of its own, so the current block keeps its room.
        place = new char[needed];
        blocks_.push_back(place);
    } else {
        if (needed > room_) {
            cursor_ = new char[kBlockSize];
            blocks_.push_back(cursor_);
            room_ = kBlockSize;
        }
        place = cursor_;
        cursor_ += needed;
        room_ -= needed;
    }
    if (!text.empty()) std::memcpy(place, text.data(), text.size());
    place[text.size()] = '\0';
    return {place, text.size()};
}

}  // namespace kuv::catalogue
