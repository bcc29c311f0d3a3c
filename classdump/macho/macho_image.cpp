/*
 * Turns the bytes of one Mach-O image into segments, sections, library names and binds, and then
 * answers reads by address. The magic fixes byte order and word size, the load commands fill the
 * segment list and note where other tables lie, and later passes load symbols and binds from those
 * notes. Addresses become file offsets through the segment that contains them. Binds are kept both
 * in a map by address and as one bit per slot in each segment, which lets readPointer skip most
 * map lookups.
 */
#include "classdump/macho/macho_image.hpp"

#include "classdump/macho/macho_constants.hpp"

namespace kuv::classdump::macho {
namespace {

// Bytes of a segment command before its section records, and of one such record, in both widths.
// parseSegment uses them to check that the section table fits its command.
constexpr uint32_t kSegmentCommandSize32 = 56;
constexpr uint32_t kSegmentCommandSize64 = 72;
constexpr uint32_t kSectionSize32 = 68;
constexpr uint32_t kSectionSize64 = 80;

}  // namespace

Expected<MachOImage> MachOImage::parse(BinaryView bytes, const WarningSink& warn) {
    if (bytes.size() < 4) return Error{"the Mach-O image is shorter than its magic number"};
    // Read big-endian regardless of the file, so kMagic32 and kMagic64 here mean a big-endian
    // image and the kCigam values a little-endian one. The view is then rebuilt with the matching
    // order.
    const uint32_t bigEndianMagic = BinaryView(bytes.bytes(), true).u32At(0);
    MachOImage image;
    switch (bigEndianMagic) {
        case kMagic32: image.is64Bit_ = false; image.view_ = BinaryView(bytes.bytes(), true); break;
        case kMagic64: image.is64Bit_ = true; image.view_ = BinaryView(bytes.bytes(), true); break;
        case kCigam32: image.is64Bit_ = false; image.view_ = BinaryView(bytes.bytes(), false); break;
        case kCigam64: image.is64Bit_ = true; image.view_ = BinaryView(bytes.bytes(), false); break;
        default: return Error{fmt::format("not a Mach-O image (magic 0x{:08x})", bigEndianMagic)};
    }
    const BinaryView& view = image.view_;
    const uint32_t headerSize = image.is64Bit_ ? kHeaderSize64 : kHeaderSize32;
    // This check also covers the command count and size that parseLoadCommands reads from the
    // header at offsets 16 and 20.
    if (auto ok = view.check(0, headerSize, "the Mach-O header"); !ok) return std::move(ok).takeError();
    image.architecture_ = {static_cast<int32_t>(view.u32At(4)), static_cast<int32_t>(view.u32At(8))};
    image.fileType_ = view.u32At(12);

    // The load commands must come first: they fill the segments and the command ranges, and the
    // bind pass looks up segments by index and marks slots in them. Any error gives up the whole
    // image.
    if (auto ok = image.parseLoadCommands(warn); !ok) return std::move(ok).takeError();
    if (auto ok = image.loadSymbolTable(warn); !ok) return std::move(ok).takeError();
    if (auto ok = image.loadDyldInfoBinds(); !ok) return std::move(ok).takeError();
    if (auto ok = image.loadChainedFixups(); !ok) return std::move(ok).takeError();
    return image;
}

Expected<void> MachOImage::parseLoadCommands(const WarningSink& warn) {
    const uint32_t headerSize = is64Bit_ ? kHeaderSize64 : kHeaderSize32;
    const uint32_t commandCount = view_.u32At(16);
    const uint32_t commandsSize = view_.u32At(20);
    if (auto ok = view_.check(headerSize, commandsSize, "the load commands"); !ok) return ok;
    const uint64_t end = uint64_t{headerSize} + commandsSize;

    uint64_t offset = headerSize;
    for (uint32_t index = 0; index < commandCount; ++index) {
        // The offset never passes the end, because each size is checked against the remaining
        // bytes before it is added. This test makes sure the command number and size can be read.
        if (offset + 8 > end)
            return Error{fmt::format("load command {} at offset 0x{:x} runs past the load commands (0x{:x} bytes)",
                                     index, offset, commandsSize)};
        const uint32_t command = view_.u32At(offset);
        const uint32_t size = view_.u32At(offset + 4);
        // The lower bound also keeps the loop moving, as a size of zero would read the same
        // command again.
        if (size < 8 || size > end - offset)
            return Error{fmt::format("load command {} (0x{:x}) at offset 0x{:x} has the bad size 0x{:x}", index,
                                     command, offset, size)};
        // Checks the command against its fixed layout, so that fields at constant offsets are read
        // from this command and not from the next one.
        const auto needs = [&](uint32_t minimum) -> Expected<void> {
            if (size >= minimum) return {};
            return Error{fmt::format("load command {} (0x{:x}) at offset 0x{:x} is 0x{:x} bytes, shorter than "
                                     "its 0x{:x}-byte layout",
                                     index, command, offset, size, minimum)};
        };
        Expected<void> result;
        switch (command) {
            case kLcSegment:
                result = needs(kSegmentCommandSize32);
                if (result) result = parseSegment(offset, size, false, warn);
                break;
            case kLcSegment64:
                result = needs(kSegmentCommandSize64);
                if (result) result = parseSegment(offset, size, true, warn);
                break;
            case kLcSymtab:
                result = needs(24);
                // Only the place is noted; the table is read once all commands are known. If the
                // command is too short, the error returned after the switch ends the parse before
                // the range is used. A repeated command replaces the earlier range.
                symtab_ = CommandRange{offset, size};
                break;
            case kLcDysymtab:
                result = needs(80);
                dysymtab_ = CommandRange{offset, size};
                break;
            case kLcLoadDylib:
            case kLcLoadWeakDylib:
            case kLcReexportDylib:
            case kLcLazyLoadDylib:
            case kLcLoadUpwardDylib:
                result = needs(24);
                if (result) result = parseDylib(offset, size, false);
                break;
            case kLcIdDylib:
                result = needs(24);
                if (result) result = parseDylib(offset, size, true);
                break;
            case kLcEncryptionInfo:
            case kLcEncryptionInfo64:
                result = needs(20);
                // A zero encryption id means the contents are not encrypted. The flag is never
                // cleared here, so one command with a nonzero id marks the whole image.
                if (result && view_.u32At(offset + 16) != 0) encrypted_ = true;
                break;
            case kLcDyldInfo:
            case kLcDyldInfoOnly:
                result = needs(48);
                dyldInfo_ = CommandRange{offset, size};
                break;
            case kLcDyldChainedFixups:
                result = needs(16);
                chainedFixups_ = CommandRange{offset, size};
                break;
            default:
                break;  // nothing the dumper needs
        }
        if (!result) return result;
        offset += size;
    }
    return {};
}

// The field width follows the command and not the image's word size. The caller has already
// checked that the command holds its fixed part.
Expected<void> MachOImage::parseSegment(uint64_t offset, uint32_t size, bool wide, const WarningSink& warn) {
    Segment segment;
    segment.name = view_.fixedString(offset + 8, 16);
    uint64_t cursor = offset + 24;
    // Reads the next field and steps over it, so the calls below must stay in the order of the
    // layout. Starting at 24, four words end at 40 in the narrow layout and at 56 in the wide one.
    const auto word = [&] {
        const uint64_t value = view_.wordAt(cursor, wide);
        cursor += wide ? 8 : 4;
        return value;
    };
    segment.vmAddress = word();
    segment.vmSize = word();
    segment.fileOffset = word();
    segment.fileSize = word();
    cursor += 4;  // maximum protection
    segment.initialProtection = view_.u32At(cursor);
    const uint32_t sectionCount = view_.u32At(cursor + 4);
    const uint32_t commandSize = wide ? kSegmentCommandSize64 : kSegmentCommandSize32;
    const uint32_t sectionSize = wide ? kSectionSize64 : kSectionSize32;

    // Checked once here, so that later lookups can turn any address inside a segment's file
    // contents into an offset without testing the image's bounds again.
    if (!view_.contains(segment.fileOffset, segment.fileSize))
        return Error{fmt::format("segment {} (file offset 0x{:x}, size 0x{:x}) lies outside the image (0x{:x} bytes)",
                                 segment.name, segment.fileOffset, segment.fileSize, view_.size())};
    // The subtraction cannot wrap because the command is at least commandSize long, and the
    // product is taken in 64 bits. A wide command of 232 bytes has room for (232 - 72) / 80 = 2
    // sections. Testing before the reserve keeps a false count from causing a huge allocation.
    if (uint64_t{sectionCount} * sectionSize > size - commandSize)
        return Error{fmt::format("segment {} lists {} sections that do not fit its load command", segment.name,
                                 sectionCount)};

    segment.sections.reserve(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = offset + commandSize + uint64_t{i} * sectionSize;
        Section section;
        section.name = view_.fixedString(at, 16);
        section.segmentName = view_.fixedString(at + 16, 16);
        section.address = view_.wordAt(at + 32, wide);
        section.size = view_.wordAt(at + (wide ? 40 : 36), wide);
        const uint32_t recordedOffset = view_.u32At(at + (wide ? 48 : 40));
        // Without this test the distance from the segment's start would wrap in the calculation
        // below.
        if (section.address < segment.vmAddress)
            return Error{fmt::format("section {},{} at 0x{:x} starts before its segment at 0x{:x}", segment.name,
                                     section.name, section.address, segment.vmAddress)};
        // The offset is derived from the address, and the recorded one serves only for the
        // warning. With a segment at address 0x4000 and file offset 0x1000, a section at 0x4100
        // gets 0x1100. A recorded offset of zero is not reported.
        section.fileOffset = segment.fileOffset + (section.address - segment.vmAddress);
        if (recordedOffset != 0 && recordedOffset != section.fileOffset && warn) {
            warn(fmt::format("Warning: Invalid section offset 0x{:08x} replaced with 0x{:08x} in {},{}\n",
                             recordedOffset, static_cast<uint32_t>(section.fileOffset), segment.name,
                             section.name));
        }
        segment.sections.push_back(section);
    }
    // Segments stay in load command order, which the bind opcodes rely on when they name one by
    // index.
    segments_.push_back(std::move(segment));
    return {};
}

// The name's offset counts from the start of the command and must lie past the 24-byte fixed part.
// Linked libraries are appended in command order, since an ordinal is a position in that list; the
// image's own id is kept apart and takes no ordinal.
Expected<void> MachOImage::parseDylib(uint64_t offset, uint32_t size, bool isId) {
    const uint32_t nameOffset = view_.u32At(offset + 8);
    if (nameOffset < 24 || nameOffset >= size)
        return Error{fmt::format("the library name of the load command at offset 0x{:x} lies outside it", offset)};
    auto command = view_.sub(offset, size, "a library load command");
    if (!command) return std::move(command).takeError();
    // The search runs inside a view of this command alone, so a name without a terminator fails
    // instead of running into the next command.
    auto name = command->cString(nameOffset, "library name");
    if (!name) return std::move(name).takeError();
    if (isId)
        installName_ = *name;
    else
        linkedLibraries_.push_back(*name);
    return {};
}

const Segment* MachOImage::segmentNamed(std::string_view name) const {
    for (const Segment& segment : segments_)
        if (segment.name == name) return &segment;
    return nullptr;
}

// Searches all segments and keeps file order; the result is empty when nothing matches. The
// pointers refer to sections owned by this image.
std::vector<const Section*> MachOImage::sectionsNamed(std::string_view name) const {
    std::vector<const Section*> found;
    for (const Segment& segment : segments_)
        for (const Section& section : segment.sections)
            if (section.name == name) found.push_back(&section);
    return found;
}

const Section* MachOImage::section(std::string_view segmentName, std::string_view name) const {
    for (const Segment& segment : segments_) {
        // The match is on the name of the enclosing segment, not on the segment name stored in the
        // section. The search goes on after a segment that lacks the section, so a later one of
        // the same name can still supply it.
        if (segment.name != segmentName) continue;
        for (const Section& section : segment.sections)
            if (section.name == name) return &section;
    }
    return nullptr;
}

std::optional<std::string_view> MachOImage::libraryForOrdinal(int ordinal) const {
    // Ordinals count from 1. Zero and the negative special ordinals name no linked library, and
    // testing them first also makes the cast to size_t valid.
    if (ordinal < 1 || static_cast<size_t>(ordinal) > linkedLibraries_.size()) return std::nullopt;
    return linkedLibraries_[static_cast<size_t>(ordinal) - 1];
}

// Only bytes present in the file count, so addresses in a zero-filled tail are not found. The
// tests subtract instead of adding, so that no large address or length can wrap: at distance 0x10
// into 0x18 file bytes, a length of 8 fits and 9 does not.
const Segment* MachOImage::segmentContaining(uint64_t address, uint64_t length) const {
    for (const Segment& segment : segments_) {
        if (address >= segment.vmAddress && address - segment.vmAddress <= segment.fileSize &&
            length <= segment.fileSize - (address - segment.vmAddress) && segment.fileSize != 0)
            return &segment;
    }
    return nullptr;
}

// Keeps the address map and the slot bits in step. Without replace, an address that is already
// bound keeps its first symbol and its marking, so the function returns early.
void MachOImage::recordBind(uint64_t address, BoundSymbol bind, bool replace) {
    if (replace)
        bindsByAddress_[address] = bind;
    else if (!bindsByAddress_.try_emplace(address, bind).second)
        return;
    for (Segment& segment : segments_) {
        if (address < segment.vmAddress || address - segment.vmAddress >= segment.fileSize) continue;
        const uint64_t distance = address - segment.vmAddress;
        if (distance % pointerSize() != 0) {
            // The slot bits cover only whole pointer steps from the segment's start. This single
            // flag makes readPointer consult the map for every unaligned address.
            hasUnalignedBinds_ = true;
            return;
        }
        const uint64_t slot = distance / pointerSize();
        if (segment.boundSlots.empty()) segment.boundSlots.assign((segment.fileSize / pointerSize() + 63) / 64, 0);
        segment.boundSlots[slot / 64] |= uint64_t{1} << (slot % 64);
        return;
    }
}

Expected<const Segment*> MachOImage::segmentAtIndex(uint64_t index, std::string_view what) const {
    if (index >= segments_.size())
        return Error{fmt::format("{} names segment {}, but the image has {} segments", what, index, segments_.size())};
    return &segments_[index];
}

// The base is the address of the segment that maps the start of the file and with it the header.
// The size test passes over segments without contents, whose file offset may be zero too. Returns
// 0 when there is no such segment.
uint64_t MachOImage::imageBase() const {
    for (const Segment& segment : segments_)
        if (segment.fileOffset == 0 && segment.fileSize != 0) return segment.vmAddress;
    return 0;
}

Expected<uint64_t> MachOImage::fileOffsetOf(uint64_t address, uint64_t length, std::string_view what) const {
    const Segment* segment = segmentContaining(address, length);
    if (!segment)
        return Error{fmt::format("{} (0x{:x} bytes at address 0x{:x}) lies outside the file contents of every "
                                 "segment",
                                 what, length, address)};
    return segment->fileOffset + (address - segment->vmAddress);
}

// Yields either the plain word or, for a bound slot, the symbol with a value of zero. The whole
// pointer must lie inside one segment's file contents.
Expected<ResolvedPointer> MachOImage::readPointer(uint64_t address, std::string_view what) const {
    const Segment* segment = segmentContaining(address, pointerSize());
    if (!segment)
        return Error{fmt::format("{} at address 0x{:x} lies outside the file contents of every segment", what,
                                 address)};
    const uint64_t offset = segment->fileOffset + (address - segment->vmAddress);
    // In such a segment the stored word is an encoded form and not an address, so it must be
    // decoded before any other use.
    if (segment->chainedPointerFormat != 0) return decodeChainedPointer(*segment, offset, what);
    if (!bindsByAddress_.empty()) {
        const uint64_t distance = address - segment->vmAddress;
        const unsigned shift = is64Bit_ ? 3 : 2;  // shifts: a division here dominated the decode
        const bool aligned = (distance & ((uint64_t{1} << shift) - 1)) == 0;
        // At distance 0x230 in a 64-bit image the slot is 70, which is bit 6 of word 1.
        const uint64_t slot = distance >> shift;
        // A clear bit proves that an aligned slot is unbound and saves the map lookup. The size
        // test covers segments without binds, whose bit list is empty.
        const bool maybeBound = aligned ? slot / 64 < segment->boundSlots.size() &&
                                              ((segment->boundSlots[slot / 64] >> (slot % 64)) & 1) != 0
                                        : hasUnalignedBinds_;
        if (maybeBound) {
            // The map has the final say. The result points into it, so it must not outlive this
            // image's bind table.
            if (auto found = bindsByAddress_.find(address); found != bindsByAddress_.end())
                return ResolvedPointer{0, &found->second};
        }
    }
    return ResolvedPointer{view_.wordAt(offset, is64Bit_), nullptr};
}

Expected<uint32_t> MachOImage::readU32(uint64_t address, std::string_view what) const {
    auto offset = fileOffsetOf(address, 4, what);
    if (!offset) return std::move(offset).takeError();
    return view_.u32At(*offset);
}

// Returns the stored word as it is, with no regard to binds or chained encoding; readPointer
// handles those.
Expected<uint64_t> MachOImage::readWord(uint64_t address, std::string_view what) const {
    auto offset = fileOffsetOf(address, pointerSize(), what);
    if (!offset) return std::move(offset).takeError();
    return view_.wordAt(*offset, is64Bit_);
}

// Asking for a length of 1 demands at least one byte of contents at the address, so the very end
// of a segment is refused.
Expected<std::string_view> MachOImage::cStringAt(uint64_t address, std::string_view what) const {
    const Segment* segment = segmentContaining(address, 1);
    if (!segment)
        return Error{fmt::format("{} at address 0x{:x} lies outside the file contents of every segment", what,
                                 address)};
    const uint64_t offset = segment->fileOffset + (address - segment->vmAddress);
    // The string must end inside its segment's file contents.
    auto contents = view_.sub(offset, segment->fileSize - (address - segment->vmAddress), what);
    if (!contents) return std::move(contents).takeError();
    auto text = contents->cString(0, what);
    if (!text)
        return Error{fmt::format("{} at address 0x{:x} is not terminated inside its segment", what, address)};
    return *text;
}

}  // namespace kuv::classdump::macho
