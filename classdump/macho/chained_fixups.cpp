// LC_DYLD_CHAINED_FIXUPS: the pointer format of each segment and the import
// table. A slot is decoded on its own from its segment's format, so the
// chains need not be walked.
#include <string_view>

#include "classdump/macho/macho_image.hpp"

namespace kuv::classdump::macho {
namespace {

// isKnownFormat tests a range from the first to the last value, so the numbering has to stay
// without gaps.
enum PointerFormat : uint16_t {
    kPtrArm64e = 1,
    kPtr64 = 2,
    kPtr32 = 3,
    kPtr32Cache = 4,
    kPtr32Firmware = 5,
    kPtr64Offset = 6,
    kPtrArm64eKernel = 7,
    kPtr64KernelCache = 8,
    kPtrArm64eUserland = 9,
    kPtrArm64eFirmware = 10,
    kPtrX86_64KernelCache = 11,
    kPtrArm64eUserland24 = 12,
};

enum ImportFormat : uint32_t { kImport = 1, kImportAddend = 2, kImportAddend64 = 3 };

bool isKnownFormat(uint16_t format) { return format >= kPtrArm64e && format <= kPtrArm64eUserland24; }

// With 8 bits, top is 255: 255 becomes -1, 254 becomes -2, 253 becomes -3, and 252 stays 252. The
// casts come before the subtraction so that it can go negative.
int signedOrdinal(uint32_t ordinal, unsigned bits) {
    // The top values of the field stand for the special ordinals -1, -2, -3.
    const uint32_t top = (1u << bits) - 1;
    if (ordinal > top - 3 && ordinal <= top) return static_cast<int>(ordinal) - static_cast<int>(top) - 1;
    return static_cast<int>(ordinal);
}

}  // namespace

// Fills the format of each segment and chainedImports_, which decodeChainedPointer reads, so it
// must run after the segments are known and before a chained slot is decoded. An image without the
// command succeeds unchanged. A failure can leave part of this state filled in.
Expected<void> MachOImage::loadChainedFixups() {
    if (!chainedFixups_) return {};
    // These reads are unchecked: the command's first 16 bytes must already be known to lie inside
    // the view.
    const uint32_t dataOffset = view_.u32At(chainedFixups_->offset + 8);
    const uint32_t dataSize = view_.u32At(chainedFixups_->offset + 12);
    auto data = view_.sub(dataOffset, dataSize, "the chained fixups");
    if (!data) return std::move(data).takeError();
    // Seven 32-bit words, which cover the unchecked header reads below up to offset 24. The
    // offsets they hold count from the start of this data, not of the file.
    if (auto ok = data->check(0, 28, "the chained fixups header"); !ok) return ok;

    const uint32_t startsOffset = data->u32At(4);
    const uint32_t importsOffset = data->u32At(8);
    const uint32_t symbolsOffset = data->u32At(12);
    const uint32_t importsCount = data->u32At(16);
    const uint32_t importsFormat = data->u32At(20);
    const uint32_t symbolsFormat = data->u32At(24);
    // Names are read below as plain NUL-terminated strings, which works only for format 0.
    if (symbolsFormat != 0)
        return Error{fmt::format("the chained fixups use compressed symbol names (format {})", symbolsFormat)};

    // Pointer format of each segment.
    auto segmentCount = data->u32(startsOffset, "the chained fixups segment table");
    if (!segmentCount) return std::move(segmentCount).takeError();
    // Both terms are widened to 64 bits so that a large offset or count cannot wrap and pass the
    // check.
    if (auto ok = data->check(startsOffset + uint64_t{4}, uint64_t{*segmentCount} * 4,
                              "the chained fixups segment table");
        !ok)
        return ok;
    for (uint32_t i = 0; i < *segmentCount; ++i) {
        const uint32_t infoOffset = data->u32At(startsOffset + 4 + uint64_t{i} * 4);
        // Zero marks a segment without fixups. Skipping it before the index test lets a table have
        // extra empty entries beyond the image's segments.
        if (infoOffset == 0) continue;
        if (i >= segments_.size())
            return Error{fmt::format("the chained fixups describe segment {}, but the image has {} segments", i,
                                     segments_.size())};
        // The record's offset counts from the segment table, not from the start of the fixups.
        const uint64_t at = uint64_t{startsOffset} + infoOffset;
        if (auto ok = data->check(at, 8, "the chained fixups of a segment"); !ok) return ok;
        const uint16_t format = data->u16At(at + 6);
        // The 32-bit cache format has a number but no decoding branch in decodeChainedPointer, so
        // it is refused here along with unknown numbers.
        if (!isKnownFormat(format) || format == kPtr32Cache)
            return Error{fmt::format("segment {} uses the unsupported chained pointer format {}", segments_[i].name,
                                     format)};
        // Equality catches both mismatches: a 32-bit format in a 64-bit image (true, true) and a
        // 64-bit format in a 32-bit image (false, false).
        if ((format == kPtr32 || format == kPtr32Firmware) == is64Bit_)
            return Error{fmt::format("segment {} uses chained pointer format {}, which does not fit a {}-bit image",
                                     segments_[i].name, format, is64Bit_ ? 64 : 32)};
        segments_[i].chainedPointerFormat = format;
    }

    // Imports.
    const uint32_t importSize = importsFormat == kImport ? 4 : importsFormat == kImportAddend ? 8
                                : importsFormat == kImportAddend64 ? 16 : 0;
    if (importSize == 0) return Error{fmt::format("the chained fixups use the unknown import format {}", importsFormat)};
    if (auto ok = data->check(importsOffset, uint64_t{importsCount} * importSize, "the chained fixups imports"); !ok)
        return ok;
    // Keeps the subtraction below from wrapping. An offset equal to the size passes and gives an
    // empty name table, in which every import name then fails.
    if (symbolsOffset > data->size())
        return Error{fmt::format("the chained fixups symbol names at 0x{:x} lie outside the fixups (0x{:x} bytes)",
                                 symbolsOffset, data->size())};
    auto symbols = data->sub(symbolsOffset, data->size() - symbolsOffset, "the chained fixups symbol names");
    if (!symbols) return std::move(symbols).takeError();
    // The count was checked against the data first, so a false count cannot request more entries
    // than the data has room for.
    chainedImports_.reserve(importsCount);
    for (uint32_t i = 0; i < importsCount; ++i) {
        const uint64_t at = importsOffset + uint64_t{i} * importSize;
        uint32_t nameOffset = 0;
        int ordinal = 0;
        if (importsFormat == kImportAddend64) {
            // Low 16 bits are the library ordinal, the upper 32 the name offset:
            // 0x0000002a0000ffff gives ordinal -1 and name offset 0x2a. The addend in the second
            // word is not read.
            const uint64_t value = data->u64At(at);
            ordinal = signedOrdinal(static_cast<uint32_t>(value & 0xffff), 16);
            nameOffset = static_cast<uint32_t>(value >> 32);
        } else {
            // The first word has the same layout with or without an addend. Bit 8 is a flag and is
            // skipped: 0xa01 gives ordinal 1 and name offset 5.
            const uint32_t value = data->u32At(at);
            ordinal = signedOrdinal(value & 0xff, 8);
            nameOffset = value >> 9;
        }
        auto name = symbols->cString(nameOffset, "a chained fixups symbol name");
        if (!name)
            return Error{fmt::format("chained fixups import {} names string 0x{:x}, outside the symbol names", i,
                                     nameOffset)};
        chainedImports_.push_back(BoundSymbol{*name, ordinal});
    }
    return {};
}

// Yields either an address or a pointer to an entry of chainedImports_, which stays valid only
// while that vector is unchanged. The slot is read unchecked, so the caller must ensure 4 bytes
// for the 32-bit formats and 8 for the others.
Expected<ResolvedPointer> MachOImage::decodeChainedPointer(const Segment& segment, uint64_t fileOffset,
                                                           std::string_view what) const {
    const uint16_t format = segment.chainedPointerFormat;
    // The ordinal here is an index into the import table, not the library ordinal stored in the
    // entry.
    const auto importAt = [&](uint64_t ordinal) -> Expected<ResolvedPointer> {
        if (ordinal >= chainedImports_.size())
            return Error{fmt::format("{} at file offset 0x{:x} binds import {}, but there are {} imports", what,
                                     fileOffset, ordinal, chainedImports_.size())};
        return ResolvedPointer{0, &chainedImports_[ordinal]};
    };

    if (format == kPtr32 || format == kPtr32Firmware) {
        const uint32_t value = view_.u32At(fileOffset);
        // A zero slot is a null pointer.
        if (value == 0) return ResolvedPointer{};
        // Only kPtr32 has a bind bit: 0x80000005 means import 5. For a rebase, the mask on the
        // next line keeps the low 26 bits and drops the link to the next slot.
        if (format == kPtr32 && (value & 0x80000000u) != 0) return importAt(value & 0xfffff);
        return ResolvedPointer{value & 0x3ffffffu, nullptr};
    }

    const uint64_t value = view_.u64At(fileOffset);
    // Must come before the switch, where formats that store offsets would turn a null pointer into
    // the image base.
    if (value == 0) return ResolvedPointer{};
    switch (format) {
        case kPtr64:
        case kPtr64Offset: {
            if ((value >> 63) != 0) return importAt(value & 0xffffff);
            // The low 36 bits are the target and the next 8 are the pointer's top byte. In
            // kPtr64Offset with base 0x100000000, 0x0000080000004000 has target 0x4000 and top
            // byte 0x80, giving 0x8000000100004000.
            const uint64_t target = value & 0xfffffffffull;
            const uint64_t high8 = (value >> 36) & 0xff;
            const uint64_t address = format == kPtr64Offset ? imageBase() + target : target;
            return ResolvedPointer{(high8 << 56) | address, nullptr};
        }
        case kPtrArm64e:
        case kPtrArm64eKernel:
        case kPtrArm64eUserland:
        case kPtrArm64eFirmware:
        case kPtrArm64eUserland24: {
            const bool authenticated = (value >> 63) != 0;
            const bool bound = ((value >> 62) & 1) != 0;
            // Tested before `authenticated` because an authenticated bind sets both bits and would
            // otherwise be decoded as an address.
            if (bound) {
                const uint64_t ordinal = format == kPtrArm64eUserland24 ? value & 0xffffff : value & 0xffff;
                return importAt(ordinal);
            }
            // Authenticated rebases hold a 32-bit offset from the image base in all these formats,
            // kPtrArm64e included; the signing details in the upper bits are dropped.
            if (authenticated) return ResolvedPointer{imageBase() + (value & 0xffffffffull), nullptr};
            const uint64_t target = value & 0x7ffffffffffull;
            const uint64_t high8 = (value >> 43) & 0xff;
            // Plain arm64e rebases hold the address, the later formats an offset.
            const uint64_t address = format == kPtrArm64e ? target : imageBase() + target;
            return ResolvedPointer{(high8 << 56) | address, nullptr};
        }
        case kPtr64KernelCache:
        case kPtrX86_64KernelCache:
            // These formats have no bind case: the low 30 bits are an offset from the image base
            // and the other bits are ignored.
            return ResolvedPointer{imageBase() + (value & 0x3fffffffull), nullptr};
        default:
            return Error{fmt::format("{} at file offset 0x{:x} uses the unsupported chained pointer format {}", what,
                                     fileOffset, format)};
    }
}

}  // namespace kuv::classdump::macho
