// LC_SYMTAB and LC_DYSYMTAB: which classes are exported, and the external
// relocations that bind pointer slots in images without dyld info.
#include <string_view>

#include "classdump/macho/macho_constants.hpp"
#include "classdump/macho/macho_image.hpp"

namespace kuv::classdump::macho {
namespace {

constexpr std::string_view kClassSymbolPrefix = "_OBJC_CLASS_$_";
constexpr uint32_t kRelocationSize = 8;
constexpr uint32_t kScatteredRelocation = 0x80000000;

// The library ordinal is the high byte of the description: 0x0200 gives library 2, while 0xfe00
// gives -2.
int libraryOrdinalOfDescription(uint16_t description) {
    const int ordinal = (description >> 8) & 0xff;
    if (ordinal == 0xff) return -1;  // the main executable
    if (ordinal == 0xfe) return -2;  // flat lookup
    return ordinal;
}

}  // namespace

// Makes one pass over the symbols to collect exported classes, then one over the external
// relocations, which refer to symbols by index. Both tables are range-checked before their loops
// because the reads inside return plain values with no error to test.
Expected<void> MachOImage::loadSymbolTable(const WarningSink& warn) {
    if (!symtab_) return {};
    const uint64_t at = symtab_->offset;
    const uint32_t symbolOffset = view_.u32At(at + 8);
    const uint32_t symbolCount = view_.u32At(at + 12);
    const uint32_t stringOffset = view_.u32At(at + 16);
    const uint32_t stringSize = view_.u32At(at + 20);
    // The two entry layouts differ only in the width of the value at offset 8, so the fields read
    // below have the same offsets in both.
    const uint32_t entrySize = is64Bit_ ? 16 : 12;

    if (auto ok = view_.check(symbolOffset, uint64_t{symbolCount} * entrySize, "the symbol table"); !ok) return ok;
    auto strings = view_.sub(stringOffset, stringSize, "the string table");
    if (!strings) return std::move(strings).takeError();

    struct Symbol {
        std::string_view name;
        uint16_t description;
    };
    std::vector<Symbol> symbols;
    // Symbols are kept only when there are external relocations to look them up. Every entry is
    // then stored, nameless ones included, so that a position in the vector equals the symbol
    // index.
    const bool wantRelocations = dysymtab_ && view_.u32At(dysymtab_->offset + 76) != 0;
    if (wantRelocations) symbols.reserve(symbolCount);

    for (uint32_t i = 0; i < symbolCount; ++i) {
        const uint64_t entry = symbolOffset + uint64_t{i} * entrySize;
        const uint32_t nameIndex = view_.u32At(entry);
        const uint8_t type = view_.u8At(entry + 4);
        const uint16_t description = view_.u16At(entry + 6);
        std::string_view name;
        // Index 0 with an empty string table leaves the name empty; otherwise the index must lead
        // to a string inside the table.
        if (nameIndex != 0 || stringSize != 0) {
            auto text = strings->cString(nameIndex, "a symbol name");
            if (!text)
                return Error{fmt::format("symbol {} names string 0x{:x}, outside the string table of 0x{:x} bytes",
                                         i, nameIndex, stringSize)};
            name = *text;
        }
        if (wantRelocations) symbols.push_back({name, description});
        // Debugging entries use the type byte differently, so they are ruled out first. Undefined
        // symbols are imports, not classes this image exports.
        const bool external = (type & kNlistStab) == 0 && (type & kNlistExternal) != 0 &&
                              (type & kNlistTypeMask) != kNlistUndefined;
        if (external && name.starts_with(kClassSymbolPrefix))
            exportedClasses_.insert(name.substr(kClassSymbolPrefix.size()));
    }

    if (!dysymtab_) return {};
    // Relocation addresses count from the first read/write segment.
    const Segment* base = nullptr;
    for (const Segment& segment : segments_) {
        if ((segment.initialProtection & kVmProtWrite) != 0) {
            base = &segment;
            break;
        }
    }
    if (!base && warn)
        warn("Warning: Couldn't find first read/write segment for base address of relocation entries.\n");

    const uint32_t relocationOffset = view_.u32At(dysymtab_->offset + 72);
    const uint32_t relocationCount = view_.u32At(dysymtab_->offset + 76);
    if (relocationCount == 0 || !base) return {};
    if (auto ok = view_.check(relocationOffset, uint64_t{relocationCount} * kRelocationSize,
                              "the external relocation entries");
        !ok)
        return ok;
    for (uint32_t i = 0; i < relocationCount; ++i) {
        const uint64_t entry = relocationOffset + uint64_t{i} * kRelocationSize;
        const uint32_t address = view_.u32At(entry);
        const uint32_t info = view_.u32At(entry + 4);
        if ((address & kScatteredRelocation) != 0) continue;
        // The bit fields are laid out from the other end in big-endian files.
        const uint32_t symbolIndex = view_.bigEndian() ? info >> 8 : info & 0x00ffffff;
        // Little-endian 0x0e000005 has bit 27 set and names symbol 5; the same entry in a
        // big-endian file reads 0x00000570, with the flag in bit 4.
        const bool isExternal = view_.bigEndian() ? ((info >> 4) & 1) != 0 : ((info >> 27) & 1) != 0;
        // Without the external flag the number is not a symbol index, so it must not reach the
        // lookup below.
        if (!isExternal) continue;
        if (symbolIndex >= symbols.size())
            return Error{fmt::format("external relocation {} names symbol {}, but the symbol table holds {}", i,
                                     symbolIndex, symbols.size())};
        const Symbol& symbol = symbols[symbolIndex];
        // Replacing means a relocation overrides a bind already recorded for the slot, and the
        // last of several relocations for one slot wins.
        recordBind(base->vmAddress + address, BoundSymbol{symbol.name, libraryOrdinalOfDescription(symbol.description)},
                   true);
    }
    return {};
}

}  // namespace kuv::classdump::macho
