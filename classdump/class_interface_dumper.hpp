// The dumper's engine: loads the slice of an opened file for a target
// architecture, decodes its Objective-C metadata and drives a MetadataVisitor
// over it. Steps, in the order the header dump uses them:
//   ClassInterfaceDumper engine;                       // default settings
//   engine.setExecutableDirectory(dir);
//   auto file = InputFile::open(path);                  // fat, thin or nothing
//   auto arch = chooseSliceForLocalProcessor(*file, local);
//   engine.setTargetArchitecture(*arch);
//   engine.load(std::move(file));                       // Error{reason}
//   engine.processObjectiveCMetadata();                 // Error{reason}
//   engine.visit(visitor);                              // any number of times
//   engine.decodeError();                               // damage a visit met
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "classdump/expected.hpp"
#include "classdump/macho/architecture.hpp"
#include "classdump/macho/input_file.hpp"
#include "classdump/macho/slice_choice.hpp"
#include "classdump/objc_metadata.hpp"

namespace kuv::classdump {

// Above this many classes and categories together the visit decodes them in
// batches and releases each batch before the next.
inline constexpr size_t kSinglePassLimit = 10'000;
inline constexpr size_t kBatchSize = 5'000;

class ClassInterfaceDumper {
public:
    // Default settings: any target architecture (-1, 0), banner on, no
    // recursion into linked libraries, no sorting, no offsets or addresses,
    // no SDK root, no name filter, protocol files on.
    ClassInterfaceDumper();
    ~ClassInterfaceDumper();
    ClassInterfaceDumper(const ClassInterfaceDumper&) = delete;
    ClassInterfaceDumper& operator=(const ClassInterfaceDumper&) = delete;

    // The directory standing for the executable's own location when library
    // paths relative to it are resolved.
    void setExecutableDirectory(std::string directory);
    const std::string& executableDirectory() const;

    void setTargetArchitecture(Architecture architecture);
    Architecture targetArchitecture() const;

    // Receives the warning lines (with their line feed); standard error by
    // default.
    void setWarningSink(std::function<void(std::string_view)> sink);

    // Reads the Mach-O image for the target architecture: the thin file
    // itself, or the first fat slice of the target's CPU type and subtype
    // (top eight subtype bits ignored). Takes ownership of the file, which the
    // decoded metadata points into.
    Expected<void> load(std::unique_ptr<InputFile> file);

    // Decodes and checks the Objective-C metadata of the loaded image. An
    // encrypted image and one without metadata decode to nothing.
    Expected<void> processObjectiveCMetadata();

    // willVisit, protocols sorted by name (each name once), classes in
    // class-list order, categories in category-list order, didVisit.
    // Re-entrant: a visitor may visit again from inside a callback.
    // Above kSinglePassLimit items each visit decodes batch by batch; a batch
    // that fails to decode ends the visit there (no didVisit) and is kept in
    // decodeError, so the first visit of an image finds its damage.
    void visit(MetadataVisitor& visitor) const;
    std::optional<Error> decodeError() const;

    // Valid after a successful load.
    const ImageSummary& image() const;

    // Steps 1 to 7 for tests and tools: open, choose the slice for `local`,
    // load and process the metadata, and visit once to meet any damage.
    static Expected<std::unique_ptr<ClassInterfaceDumper>> openAndLoad(
        const std::filesystem::path& path, Architecture local);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kuv::classdump
