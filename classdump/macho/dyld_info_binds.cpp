// The bind opcode streams of LC_DYLD_INFO(_ONLY): which pointer slots are
// bound to which symbol of which library. Rebases need no interpretation:
// such slots already hold their unslid target address.
#include <string_view>

#include "classdump/macho/macho_image.hpp"

namespace kuv::classdump::macho {
namespace {

// The high four bits of a stream byte choose the operation and the low four carry an immediate
// operand, so every value here is a multiple of 0x10. The byte 0x72, for example, is
// kBindSetSegmentAndOffsetUleb with the immediate 2.
enum BindOpcode : uint8_t {
    kBindDone = 0x00,
    kBindSetDylibOrdinalImm = 0x10,
    kBindSetDylibOrdinalUleb = 0x20,
    kBindSetDylibSpecialImm = 0x30,
    kBindSetSymbolTrailingFlagsImm = 0x40,
    kBindSetTypeImm = 0x50,
    kBindSetAddendSleb = 0x60,
    kBindSetSegmentAndOffsetUleb = 0x70,
    kBindAddAddrUleb = 0x80,
    kBindDoBind = 0x90,
    kBindDoBindAddAddrUleb = 0xA0,
    kBindDoBindAddAddrImmScaled = 0xB0,
    kBindDoBindUlebTimesSkippingUleb = 0xC0,
    kBindThreaded = 0xD0,
};

// A cursor over one opcode stream. It keeps a reference to the view, so the BinaryView must
// outlive it. Each read moves the position past what it consumed, which lets the interpreter take
// operands in the order they are stored.
class OpcodeStream {
public:
    OpcodeStream(const BinaryView& stream, std::string_view name) : stream_(stream), name_(name) {}

    bool atEnd() const { return position_ >= stream_.size(); }
    uint64_t position() const { return position_; }
    // Does no end test of its own; callers ask atEnd() first.
    uint8_t byte() { return stream_.u8At(position_++); }

    // Reads seven bits per byte, lowest group first, until a byte with the high bit clear. The
    // bytes 0x90 0x02 give 0x10 | (2 << 7) = 0x110.
    Expected<uint64_t> uleb() {
        uint64_t value = 0;
        unsigned shift = 0;
        while (true) {
            if (atEnd()) return truncated();
            const uint8_t b = byte();
            // The tenth byte arrives with shift 63, where only its lowest bit still fits, so other
            // payload bits are an error instead of being lost. An eleventh byte is refused
            // whatever it holds, since shifting a 64-bit value by 64 or more is undefined.
            if (shift >= 64 || (shift == 63 && (b & 0x7e) != 0))
                return Error{fmt::format("the {} stream holds an overlong number at offset 0x{:x}", name_, position_)};
            value |= uint64_t{b & 0x7fu} << shift;
            shift += 7;
            if ((b & 0x80) == 0) return value;
        }
    }

    Expected<int64_t> sleb() {
        uint64_t value = 0;
        unsigned shift = 0;
        uint8_t b = 0;
        do {
            if (atEnd()) return truncated();
            b = byte();
            if (shift >= 64)
                return Error{fmt::format("the {} stream holds an overlong number at offset 0x{:x}", name_, position_)};
            value |= uint64_t{b & 0x7fu} << shift;
            shift += 7;
        } while ((b & 0x80) != 0);
        // Bit 6 of the last byte is the sign and is copied into all higher bits. The single byte
        // 0x78 leaves shift at 7 and becomes -8. Once shift has passed 63 there are no higher bits
        // left to fill.
        if (shift < 64 && (b & 0x40) != 0) value |= ~uint64_t{0} << shift;
        return static_cast<int64_t>(value);
    }

    // Moves past the text and its terminating zero on success; on failure the position stays where
    // it was.
    Expected<std::string_view> cString() {
        auto text = stream_.cString(position_, fmt::format("a symbol name in the {} stream", name_));
        if (!text) return text;
        position_ += text->size() + 1;
        return text;
    }

private:
    Error truncated() const {
        return Error{fmt::format("the {} stream ends inside a number at offset 0x{:x}", name_, position_)};
    }

    const BinaryView& stream_;
    std::string_view name_;
    uint64_t position_ = 0;
};

}  // namespace

// Runs each stream as a small state machine: the "set" opcodes change the current ordinal, symbol,
// segment and offset, and the "do bind" opcodes pass that state to recordBind. The segments must
// already be parsed, because binds name them by index. An image without the load command succeeds
// with no binds, and the first error ends the whole load.
Expected<void> MachOImage::loadDyldInfoBinds() {
    if (!dyldInfo_) return {};
    struct Stream {
        // Offset inside the load command of the field holding the stream's file offset; the
        // stream's size is in the four bytes after it.
        uint64_t commandField;
        std::string_view name;
        bool lazy;
    };
    // An ordinary bind wins over a lazy or weak one of the same slot.
    const Stream streams[] = {{16, "bind", false}, {32, "lazy bind", true}, {24, "weak bind", false}};
    const uint64_t pointer = pointerSize();

    // The array order decides which bind of a slot survives, because recordBind is called with
    // replace false and keeps the first one. A lazy bind therefore also wins over a weak one.
    for (const Stream& which : streams) {
        const uint32_t offset = view_.u32At(dyldInfo_->offset + which.commandField);
        const uint32_t size = view_.u32At(dyldInfo_->offset + which.commandField + 4);
        if (size == 0) continue;
        auto bytes = view_.sub(offset, size, fmt::format("the {} opcodes", which.name));
        if (!bytes) return std::move(bytes).takeError();
        OpcodeStream stream(*bytes, which.name);

        // Each slot is bound at most once in a sound stream, so a stream
        // binding more slots than the segments hold is damaged; the limit
        // also bounds the work a hostile stream can cause.
        uint64_t slotLimit = 0;
        // Only file contents count: a segment with 0x4000 bytes in the file adds 2048 slots of 8
        // bytes, a purely zero-filled one adds none.
        for (const Segment& s : segments_) slotLimit += s.fileSize / pointer;
        uint64_t bindCount = 0;

        // This state is declared inside the loop, so nothing carries over from one stream to the
        // next. Within a stream it lasts until an opcode changes it, and several binds can share
        // one symbol or ordinal.
        int ordinal = 0;
        std::string_view symbol;
        const Segment* segment = nullptr;
        uint64_t segmentOffset = 0;

        // Records a bind at the current place; false once the place has left
        // the segment's file contents (nothing there can be read anyway).
        const auto bind = [&]() -> Expected<bool> {
            if (!segment)
                return Error{fmt::format("the {} opcodes bind at offset 0x{:x} before naming a segment", which.name,
                                         stream.position())};
            // The whole slot must fit. The first test keeps the subtraction in the second from
            // wrapping; with a vmSize of 0x1000 and 8-byte pointers the last accepted offset is
            // 0xff8.
            if (segmentOffset >= segment->vmSize || pointer > segment->vmSize - segmentOffset)
                return Error{fmt::format("the {} opcodes bind at offset 0x{:x} past the end of segment {}",
                                         which.name, segmentOffset, segment->name)};
            if (++bindCount > slotLimit)
                return Error{fmt::format("the {} opcodes bind more slots than the image's segments hold ({})",
                                         which.name, slotLimit)};
            if (segmentOffset >= segment->fileSize) return false;
            recordBind(segment->vmAddress + segmentOffset, BoundSymbol{symbol, ordinal}, false);
            return true;
        };

        bool done = false;
        // Running out of bytes between opcodes is a normal end, even without a final DONE.
        while (!done && !stream.atEnd()) {
            const uint8_t byte = stream.byte();
            const uint8_t opcode = byte & 0xf0;
            const uint8_t immediate = byte & 0x0f;
            switch (opcode) {
                case kBindDone:
                    // Lazy binds end every entry with DONE; the stream goes on.
                    if (!which.lazy) done = true;
                    break;
                case kBindSetDylibOrdinalImm: ordinal = immediate; break;
                case kBindSetDylibOrdinalUleb: {
                    auto value = stream.uleb();
                    if (!value) return std::move(value).takeError();
                    // Larger values become 0, for which libraryForOrdinal finds no library, so the
                    // conversion to int cannot overflow.
                    ordinal = *value > 0xffff ? 0 : static_cast<int>(*value);
                    break;
                }
                case kBindSetDylibSpecialImm:
                    // Nonzero immediates are sign-extended from four bits: 0xf becomes 0xff, that
                    // is -1, and 0xe becomes -2. Like 0, these negative ordinals name no entry of
                    // the linked libraries.
                    ordinal = immediate == 0 ? 0 : static_cast<int>(static_cast<int8_t>(0xf0 | immediate));
                    break;
                case kBindSetSymbolTrailingFlagsImm: {
                    auto name = stream.cString();
                    if (!name) return std::move(name).takeError();
                    symbol = *name;
                    break;
                }
                case kBindSetTypeImm: break;
                case kBindSetAddendSleb: {
                    // The addend is decoded only to move past its bytes; binds are recorded
                    // without it.
                    auto value = stream.sleb();
                    if (!value) return std::move(value).takeError();
                    break;
                }
                case kBindSetSegmentAndOffsetUleb: {
                    // The immediate is the segment's index in load command order, and the number
                    // after it replaces the current offset instead of adding to it.
                    auto index = segmentAtIndex(immediate, fmt::format("the {} opcodes", which.name));
                    if (!index) return std::move(index).takeError();
                    segment = *index;
                    auto value = stream.uleb();
                    if (!value) return std::move(value).takeError();
                    segmentOffset = *value;
                    break;
                }
                case kBindAddAddrUleb: {
                    auto value = stream.uleb();
                    if (!value) return std::move(value).takeError();
                    // Unsigned wraparound is what makes backward moves work: offset 0x20 plus
                    // 0xfffffffffffffff0 gives 0x10. The result is not tested here, because bind()
                    // checks the place before using it.
                    segmentOffset += *value;
                    break;
                }
                case kBindDoBind: {
                    auto ok = bind();
                    if (!ok) return std::move(ok).takeError();
                    // A false result from bind() is not an error here, as a later opcode may move
                    // back into the file contents.
                    segmentOffset += pointer;
                    break;
                }
                case kBindDoBindAddAddrUleb: {
                    auto ok = bind();
                    if (!ok) return std::move(ok).takeError();
                    auto value = stream.uleb();
                    if (!value) return std::move(value).takeError();
                    // The operand comes on top of the slot just bound: from offset 0x10 with
                    // 8-byte pointers, an operand of 0x18 leads to 0x30.
                    segmentOffset += *value + pointer;
                    break;
                }
                case kBindDoBindAddAddrImmScaled: {
                    auto ok = bind();
                    if (!ok) return std::move(ok).takeError();
                    // The immediate counts whole pointers to pass over. With 8-byte pointers, 2
                    // advances by 2 * 8 + 8 = 24 bytes and leaves two slots untouched.
                    segmentOffset += uint64_t{immediate} * pointer + pointer;
                    break;
                }
                case kBindDoBindUlebTimesSkippingUleb: {
                    auto count = stream.uleb();
                    if (!count) return std::move(count).takeError();
                    auto skip = stream.uleb();
                    if (!skip) return std::move(skip).takeError();
                    // With 8-byte pointers, a count of 3 and a skip of 8 starting at 0x100 bind
                    // 0x100, 0x110 and 0x120. The count comes straight from the stream; the checks
                    // in bind() stop the loop long before a huge count is used up.
                    for (uint64_t i = 0; i < *count; ++i) {
                        auto ok = bind();
                        if (!ok) return std::move(ok).takeError();
                        if (!*ok) break;  // every later place lies further on
                        // A skip longer than the segment parks the offset at its end, so the next
                        // bind() fails there instead of the sum wrapping round to a low offset.
                        // The segment is not null here, since bind() has just succeeded.
                        if (*skip > segment->vmSize) {
                            segmentOffset = segment->vmSize;
                        } else {
                            segmentOffset += *skip + pointer;
                        }
                    }
                    break;
                }
                case kBindThreaded:
                    // Threaded binds belong to pre-release arm64e images; their
                    // slots then read as unbound.
                    done = true;
                    break;
                default:
                    // The stream has already moved past the opcode, hence the minus one.
                    return Error{fmt::format("the {} opcodes hold the unknown opcode 0x{:02x} at offset 0x{:x}",
                                             which.name, byte, stream.position() - 1)};
            }
        }
    }
    return {};
}

}  // namespace kuv::classdump::macho
