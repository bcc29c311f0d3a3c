// One thin Mach-O image: its header, the load commands the dumper needs, and
// reads by virtual address that resolve rebases and binds (classic dyld info,
// external relocations and chained fixups alike).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "classdump/expected.hpp"
#include "classdump/macho/architecture.hpp"
#include "classdump/macho/binary_view.hpp"

namespace kuv::classdump::macho {

using WarningSink = std::function<void(std::string_view)>;

struct Section {
    std::string_view segmentName;
    std::string_view name;
    uint64_t address = 0;
    uint64_t size = 0;
    uint64_t fileOffset = 0;  // computed from the segment, see the offset warning
};

struct Segment {
    std::string_view name;
    uint64_t vmAddress = 0;
    uint64_t vmSize = 0;
    uint64_t fileOffset = 0;
    uint64_t fileSize = 0;
    uint32_t initialProtection = 0;
    std::vector<Section> sections;
    uint16_t chainedPointerFormat = 0;  // 0: no chained fixups in this segment
    // One bit per pointer-aligned slot of the file contents: set when the
    // slot is bound, so unbound slots need no lookup.
    std::vector<uint64_t> boundSlots;
};

// A pointer slot bound to a symbol of another image.
struct BoundSymbol {
    std::string_view name;
    int libraryOrdinal = 0;  // 1-based into the linked libraries; 0 and below are special
};

// The value of a pointer slot: a target address in this image, a bound
// symbol, or null (address 0 and no bind).
struct ResolvedPointer {
    uint64_t address = 0;
    const BoundSymbol* bind = nullptr;
    bool isNull() const { return address == 0 && bind == nullptr; }
};

class MachOImage {
public:
    static Expected<MachOImage> parse(BinaryView view, const WarningSink& warn);

    bool is64Bit() const { return is64Bit_; }
    uint32_t pointerSize() const { return is64Bit_ ? 8 : 4; }
    Architecture architecture() const { return architecture_; }
    uint32_t fileType() const { return fileType_; }
    const BinaryView& view() const { return view_; }

    const std::vector<Segment>& segments() const { return segments_; }
    const Segment* segmentNamed(std::string_view name) const;
    // Sections of this name in load-command order, in any segment.
    std::vector<const Section*> sectionsNamed(std::string_view name) const;
    const Section* section(std::string_view segmentName, std::string_view name) const;

    const std::vector<std::string_view>& linkedLibraries() const { return linkedLibraries_; }
    std::optional<std::string_view> libraryForOrdinal(int ordinal) const;
    std::optional<std::string_view> installName() const { return installName_; }
    bool isEncrypted() const { return encrypted_; }

    // The symbol table holds "_OBJC_CLASS_$_<name>" as an external symbol.
    bool exportsClass(std::string_view className) const { return exportedClasses_.contains(className); }

    // File offset of `length` bytes at `address`, inside one segment's file
    // contents.
    Expected<uint64_t> fileOffsetOf(uint64_t address, uint64_t length, std::string_view what) const;
    Expected<ResolvedPointer> readPointer(uint64_t address, std::string_view what) const;
    // Integer fields, read as stored (no fixup applies to them).
    Expected<uint32_t> readU32(uint64_t address, std::string_view what) const;
    Expected<uint64_t> readWord(uint64_t address, std::string_view what) const;
    Expected<std::string_view> cStringAt(uint64_t address, std::string_view what) const;

private:
    struct CommandRange {
        uint64_t offset = 0;
        uint32_t size = 0;
    };

    Expected<void> parseLoadCommands(const WarningSink& warn);
    Expected<void> parseSegment(uint64_t offset, uint32_t size, bool wide, const WarningSink& warn);
    Expected<void> parseDylib(uint64_t offset, uint32_t size, bool isId);
    // symbol_table.cpp
    Expected<void> loadSymbolTable(const WarningSink& warn);
    // dyld_info_binds.cpp
    Expected<void> loadDyldInfoBinds();
    // chained_fixups.cpp
    Expected<void> loadChainedFixups();
    Expected<ResolvedPointer> decodeChainedPointer(const Segment& segment, uint64_t fileOffset,
                                                   std::string_view what) const;

    const Segment* segmentContaining(uint64_t address, uint64_t length) const;
    // Records a bind unless the slot has one already (or always, with
    // `replace`).
    void recordBind(uint64_t address, BoundSymbol bind, bool replace);
    Expected<const Segment*> segmentAtIndex(uint64_t index, std::string_view what) const;
    uint64_t imageBase() const;

    BinaryView view_;
    bool is64Bit_ = true;
    Architecture architecture_;
    uint32_t fileType_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::string_view> linkedLibraries_;
    std::optional<std::string_view> installName_;
    bool encrypted_ = false;

    std::optional<CommandRange> symtab_;
    std::optional<CommandRange> dysymtab_;
    std::optional<CommandRange> dyldInfo_;
    std::optional<CommandRange> chainedFixups_;

    std::unordered_set<std::string_view> exportedClasses_;
    std::unordered_map<uint64_t, BoundSymbol> bindsByAddress_;
    bool hasUnalignedBinds_ = false;
    std::vector<BoundSymbol> chainedImports_;
};

}  // namespace kuv::classdump::macho
