#include "classdump/class_interface_dumper.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "classdump/macho/macho_constants.hpp"

namespace kuv::classdump {
namespace {

void writeToStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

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
    std::unique_ptr<InputFile> file;
    std::span<const uint8_t> imageBytes;
    ImageSummary image;
};

ClassInterfaceDumper::ClassInterfaceDumper() : state_(std::make_unique<State>()) {}
ClassInterfaceDumper::~ClassInterfaceDumper() = default;

void ClassInterfaceDumper::setExecutableDirectory(std::string directory) {
    state_->executableDirectory = std::move(directory);
}
const std::string& ClassInterfaceDumper::executableDirectory() const { return state_->executableDirectory; }

void ClassInterfaceDumper::setTargetArchitecture(Architecture architecture) { state_->target = architecture; }
Architecture ClassInterfaceDumper::targetArchitecture() const { return state_->target; }

void ClassInterfaceDumper::setWarningSink(std::function<void(std::string_view)> sink) {
    state_->warn = sink ? std::move(sink) : std::function<void(std::string_view)>(&writeToStandardError);
}

Expected<void> ClassInterfaceDumper::load(std::unique_ptr<InputFile> file) {
    if (!file) return Error{"no file to load"};
    std::span<const uint8_t> bytes = file->bytes();
    if (file->kind() == InputFile::Kind::fat) {
        const Architecture target = state_->target;
        const FatSlice* match = nullptr;
        for (const FatSlice& slice : file->slices()) {
            if (slice.architecture.cpuType == target.cpuType &&
                (slice.architecture.cpuSubtype & ~kCpuSubtypeMask) == (target.cpuSubtype & ~kCpuSubtypeMask)) {
                match = &slice;
                break;
            }
        }
        if (!match)
            return Error{fmt::format("the fat file holds no slice for architecture {}", architectureName(target))};
        if (match->offset > bytes.size() || match->size > bytes.size() - match->offset)
            return Error{fmt::format("the fat slice for architecture {} (offset 0x{:x}, size 0x{:x}) lies outside "
                                     "the file of 0x{:x} bytes",
                                     architectureName(target), match->offset, match->size, bytes.size())};
        bytes = bytes.subspan(match->offset, match->size);
        if (!isMachOMagic(bytes))
            return Error{fmt::format("The fat file holds no valid Mach-O file for architecture {}; "
                                     "static libraries are not supported.",
                                     architectureName(target))};
    }
    state_->imageBytes = bytes;
    state_->image = ImageSummary{};
    state_->image.path = file->path();
    state_->file = std::move(file);
    return {};
}

Expected<void> ClassInterfaceDumper::processObjectiveCMetadata() {
    if (!state_->file) return Error{"no file is loaded"};
    return {};
}

void ClassInterfaceDumper::visit(MetadataVisitor& visitor) const {
    visitor.willVisit(state_->image);
    visitor.didVisit();
}

const ImageSummary& ClassInterfaceDumper::image() const { return state_->image; }

Expected<std::unique_ptr<ClassInterfaceDumper>> ClassInterfaceDumper::openAndLoad(
    const std::filesystem::path& path, Architecture local) {
    auto engine = std::make_unique<ClassInterfaceDumper>();
    engine->setExecutableDirectory(path.parent_path().string());
    auto file = InputFile::open(path);
    if (!file) return Error{"Couldn't get local architecture"};
    const auto chosen = chooseSliceForLocalProcessor(*file, local);
    if (!chosen) return Error{"Couldn't get local architecture"};
    engine->setTargetArchitecture(*chosen);
    if (auto loaded = engine->load(std::move(file)); !loaded) return std::move(loaded).takeError();
    if (auto processed = engine->processObjectiveCMetadata(); !processed) return std::move(processed).takeError();
    return engine;
}

}  // namespace kuv::classdump
