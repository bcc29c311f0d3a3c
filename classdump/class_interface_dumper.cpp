/*
 * Reads the Objective-C classes, categories and protocols out of a Mach-O image and feeds them to
 * a visitor. The calls build on one another through one shared state: the target architecture
 * picks the slice that load parses, processObjectiveCMetadata collects addresses and protocols
 * from the parsed image, and visit hands out the results. Small images are decoded during
 * processing, so damage fails that call; larger ones are decoded in batches inside visit, where
 * damage ends the visit and has to be read from decodeError afterwards. openAndLoad runs the whole
 * sequence, with a trial visit to bring such damage out early.
 */
#include "classdump/class_interface_dumper.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "classdump/macho/macho_constants.hpp"
#include "classdump/macho/macho_image.hpp"
#include "classdump/objc/objc_decoder.hpp"

namespace kuv::classdump {
namespace {

// Loops because write may accept part of the text. A zero or negative result drops the remainder,
// as there is nowhere left to report it.
void writeToStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// Assembles the first four bytes in big-endian order whatever the host, so both the plain and the
// byte-swapped constants are needed. A little-endian 64-bit file starts CF FA ED FE, which gives
// 0xCFFAEDFE and matches kCigam64.
bool isMachOMagic(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    const uint32_t magic = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                           (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    return magic == macho::kMagic32 || magic == macho::kMagic64 || magic == macho::kCigam32 ||
           magic == macho::kCigam64;
}

}  // namespace

struct ClassInterfaceDumper::State {
    std::string executableDirectory;
    Architecture target = kAnyArchitecture;
    std::function<void(std::string_view)> warn = &writeToStandardError;
    // Declared ahead of the parsed image and the decoded lists so that it is destroyed after them;
    // they refer to its bytes.
    std::unique_ptr<InputFile> file;
    // Empty until a load has parsed successfully, which processObjectiveCMetadata uses as its
    // precondition.
    std::optional<macho::MachOImage> macho;
    ImageSummary image;

    std::vector<ProtocolInfo> protocols;  // sorted by name, each name once
    std::vector<uint64_t> classAddresses;
    std::vector<uint64_t> categoryAddresses;
    // Decoded up front when there are few enough; else per batch in visit.
    bool decodedUpFront = false;
    std::vector<ClassInfo> classes;
    std::vector<CategoryInfo> categories;
    // The first batch that failed to decode during a visit.
    mutable std::mutex decodeErrorMutex;
    // Mutable because visit is const yet records its failure here.
    mutable std::optional<Error> decodeError;

    // Classes and categories share one index space, classes first. With 3 classes and 2 categories
    // the count is 5, and index 4 is categoryAddresses[1].
    size_t itemCount() const { return classAddresses.size() + categoryAddresses.size(); }

    // Decodes items [begin, end) of the classes followed by the categories.
    Expected<void> decodeRange(size_t begin, size_t end, std::vector<ClassInfo>& classesOut,
                               std::vector<CategoryInfo>& categoriesOut) const {
        const objc::ObjCDecoder decoder(*macho);
        for (size_t i = begin; i < end; ++i) {
            if (i < classAddresses.size()) {
                auto decoded = decoder.decodeClass(classAddresses[i]);
                // Items decoded before the failure stay in the output vectors, so callers discard
                // them.
                if (!decoded) return std::move(decoded).takeError();
                classesOut.push_back(std::move(*decoded));
            } else {
                auto decoded = decoder.decodeCategory(categoryAddresses[i - classAddresses.size()]);
                if (!decoded) return std::move(decoded).takeError();
                categoriesOut.push_back(std::move(*decoded));
            }
        }
        return {};
    }
};

ClassInterfaceDumper::ClassInterfaceDumper() : state_(std::make_unique<State>()) {}
// Defaulted here, where State is a complete type, because the unique_ptr needs that to delete it.
ClassInterfaceDumper::~ClassInterfaceDumper() = default;

void ClassInterfaceDumper::setExecutableDirectory(std::string directory) {
    state_->executableDirectory = std::move(directory);
}
const std::string& ClassInterfaceDumper::executableDirectory() const { return state_->executableDirectory; }

void ClassInterfaceDumper::setTargetArchitecture(Architecture architecture) { state_->target = architecture; }
Architecture ClassInterfaceDumper::targetArchitecture() const { return state_->target; }

void ClassInterfaceDumper::setWarningSink(std::function<void(std::string_view)> sink) {
    // An empty function restores the standard error writer, so the stored sink stays callable.
    // load passes on the sink in place at that moment, so set it beforehand.
    state_->warn = sink ? std::move(sink) : std::function<void(std::string_view)>(&writeToStandardError);
}

Expected<void> ClassInterfaceDumper::load(std::unique_ptr<InputFile> file) {
    if (!file) return Error{"no file to load"};
    std::span<const uint8_t> bytes = file->bytes();
    // The target architecture matters for fat files alone; any other file goes to the parser
    // whole.
    if (file->kind() == InputFile::Kind::fat) {
        const Architecture target = state_->target;
        const FatSlice* match = nullptr;
        for (const FatSlice& slice : file->slices()) {
            // Subtype bits inside kCpuSubtypeMask are ignored on both sides, so slices differing
            // just there count as equal and the first one wins.
            if (slice.architecture.cpuType == target.cpuType &&
                (slice.architecture.cpuSubtype & ~kCpuSubtypeMask) == (target.cpuSubtype & ~kCpuSubtypeMask)) {
                match = &slice;
                break;
            }
        }
        if (!match)
            return Error{fmt::format("the fat file holds no slice for architecture {}", architectureName(target))};
        // Testing the offset first keeps the subtraction from wrapping around. In a file of 0x1000
        // bytes, offset 0x800 with size 0x900 is refused because 0x800 bytes remain.
        if (match->offset > bytes.size() || match->size > bytes.size() - match->offset)
            return Error{fmt::format("the fat slice for architecture {} (offset 0x{:x}, size 0x{:x}) lies outside "
                                     "the file of 0x{:x} bytes",
                                     architectureName(target), match->offset, match->size, bytes.size())};
        bytes = bytes.subspan(match->offset, match->size);
        // A slice may hold a static library instead of an image; checking here gives a clearer
        // message than a parse error.
        if (!isMachOMagic(bytes))
            return Error{fmt::format("The fat file holds no valid Mach-O file for architecture {}; "
                                     "static libraries are not supported.",
                                     architectureName(target))};
    }
    auto parsed = macho::MachOImage::parse(BinaryView(bytes, false), state_->warn);
    if (!parsed) return std::move(parsed).takeError();
    state_->macho = std::move(*parsed);

    const macho::MachOImage& image = *state_->macho;
    ImageSummary summary;
    summary.path = file->path();
    summary.fileType = image.fileType();
    summary.installName = image.installName();
    summary.hasObjCMetadata = objc::ObjCDecoder::hasObjCMetadata(image);
    summary.isEncrypted = image.isEncrypted();
    summary.is64Bit = image.is64Bit();
    state_->image = summary;
    // Moving the unique_ptr leaves the InputFile object where it is, so the views taken from it
    // above stay valid.
    state_->file = std::move(file);  // the path and every decoded string point into it
    state_->image.path = state_->file->path();
    return {};
}

Expected<void> ClassInterfaceDumper::processObjectiveCMetadata() {
    State& state = *state_;
    if (!state.macho) return Error{"no file is loaded"};
    // Starting from empty lists lets the early success return below stand for an image with
    // nothing to show: visit then calls willVisit and didVisit with no items between.
    state.protocols.clear();
    state.classAddresses.clear();
    state.categoryAddresses.clear();
    state.classes.clear();
    state.categories.clear();
    state.decodedUpFront = false;
    // Encrypted metadata cannot be read; an image without metadata has none.
    if (state.image.isEncrypted || !state.image.hasObjCMetadata) return {};

    const objc::ObjCDecoder decoder(*state.macho);
    auto classes = decoder.classAddresses();
    if (!classes) return std::move(classes).takeError();
    auto categories = decoder.categoryAddresses();
    if (!categories) return std::move(categories).takeError();
    auto protocolAddresses = decoder.protocolAddresses();
    if (!protocolAddresses) return std::move(protocolAddresses).takeError();

    state.protocols.reserve(protocolAddresses->size());
    for (uint64_t address : *protocolAddresses) {
        auto protocol = decoder.decodeProtocol(address);
        if (!protocol) return std::move(protocol).takeError();
        state.protocols.push_back(std::move(*protocol));
    }
    // std::unique drops adjacent duplicates and keeps the first, hence the sort. Being stable, it
    // makes the survivor the protocol listed earliest in the image.
    std::stable_sort(state.protocols.begin(), state.protocols.end(),
                     [](const ProtocolInfo& a, const ProtocolInfo& b) { return a.name < b.name; });
    state.protocols.erase(std::unique(state.protocols.begin(), state.protocols.end(),
                                      [](const ProtocolInfo& a, const ProtocolInfo& b) { return a.name == b.name; }),
                          state.protocols.end());

    // Stored after the protocols have decoded, so an earlier failure leaves visit no classes or
    // categories to decode.
    state.classAddresses = std::move(*classes);
    state.categoryAddresses = std::move(*categories);
    const size_t total = state.itemCount();
    if (total <= kSinglePassLimit) {
        state.classes.reserve(state.classAddresses.size());
        state.categories.reserve(state.categoryAddresses.size());
        if (auto ok = state.decodeRange(0, total, state.classes, state.categories); !ok) {
            // The addresses go as well as the partial results; otherwise a later visit would take
            // the batch path and decode them again.
            state.classes.clear();
            state.categories.clear();
            state.classAddresses.clear();
            state.categoryAddresses.clear();
            state.protocols.clear();
            return ok;
        }
        state.decodedUpFront = true;
        return {};
    }
    // Many classes: each visit decodes them batch by batch, and the first
    // visit meets any damage (see decodeError).
    return {};
}

// Returns a copy made under the lock. Empty means that no visit has met damage so far, which says
// nothing about batches not yet visited.
std::optional<Error> ClassInterfaceDumper::decodeError() const {
    std::lock_guard lock(state_->decodeErrorMutex);
    return state_->decodeError;
}

void ClassInterfaceDumper::visit(MetadataVisitor& visitor) const {
    const State& state = *state_;
    visitor.willVisit(state.image);
    for (const ProtocolInfo& protocol : state.protocols) visitor.visitProtocol(protocol);
    if (state.decodedUpFront) {
        for (const ClassInfo& cls : state.classes) visitor.visitClass(cls);
        for (const CategoryInfo& category : state.categories) visitor.visitCategory(category);
    } else {
        const size_t total = state.itemCount();
        // Batches follow the shared index, so classes still come before categories, as in the
        // branch above. With kBatchSize + 1 items, std::min cuts the second batch to one item.
        for (size_t begin = 0; begin < total; begin += kBatchSize) {
            // Released before the next batch is decoded.
            std::vector<ClassInfo> batchClasses;
            std::vector<CategoryInfo> batchCategories;
            if (auto ok = state.decodeRange(begin, std::min(total, begin + kBatchSize), batchClasses,
                                            batchCategories);
                !ok) {
                std::lock_guard lock(state.decodeErrorMutex);
                // Keeps the first error if several visits fail.
                if (!state.decodeError) state.decodeError = std::move(ok).takeError();
                // Items from earlier batches have already reached the visitor, but the failed
                // batch is dropped whole. The missing didVisit call tells the visitor that the
                // pass was incomplete.
                return;  // nothing more is visited
            }
            for (const ClassInfo& cls : batchClasses) visitor.visitClass(cls);
            for (const CategoryInfo& category : batchCategories) visitor.visitCategory(category);
        }
    }
    visitor.didVisit();
}

const ImageSummary& ClassInterfaceDumper::image() const { return state_->image; }

Expected<std::unique_ptr<ClassInterfaceDumper>> ClassInterfaceDumper::openAndLoad(
    const std::filesystem::path& path, Architecture local) {
    auto engine = std::make_unique<ClassInterfaceDumper>();
    engine->setExecutableDirectory(path.parent_path().string());
    auto file = InputFile::open(path);
    // Failing to open the file and finding no suitable slice give the same message; the underlying
    // error is not passed on.
    if (!file) return Error{"Couldn't get local architecture"};
    const auto chosen = chooseSliceForLocalProcessor(*file, local);
    if (!chosen) return Error{"Couldn't get local architecture"};
    // Must come before load, which reads the target to pick the slice.
    engine->setTargetArchitecture(*chosen);
    if (auto loaded = engine->load(std::move(file)); !loaded) return std::move(loaded).takeError();
    if (auto processed = engine->processObjectiveCMetadata(); !processed) return std::move(processed).takeError();
    MetadataVisitor check;  // meets damage in batched metadata
    // For an image decoded up front this just walks the finished lists. For a batched one it
    // decodes everything once and discards it, so the caller's own visit decodes again.
    engine->visit(check);
    if (auto damage = engine->decodeError()) return std::move(*damage);
    return engine;
}

}  // namespace kuv::classdump
