/*
 * Runs one class dump from the path of an executable: it opens the file, picks the slice for the
 * local processor, loads it, processes its Objective-C metadata, and visits the result with a
 * writer of interface files. Each stage needs the one before it, so a failure writes an "Error:"
 * line through the platform's hook and returns false at once. The engine, the analysis and the
 * writer live for one call, while the platform hooks are shared by the process.
 */
#include "kuv/header_dump.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "adapters/header_dump_platform.hpp"
#include "classdump/class_interface_dumper.hpp"
#include "classdump/interface_file_writer.hpp"
#include "classdump/types/structure_analysis.hpp"

namespace kuv {
namespace {

constexpr std::string_view kNoLocalArchitectureLine = "Error: Couldn't get local architecture\n";
static_assert(kNoLocalArchitectureLine.size() == 39);

// "/a/b/tool" -> "/a/b", "tool" -> "", "/tool" -> "/".
std::string withoutLastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Trailing slashes are gone by now, so "/a/b/" gives "/a", and "/" stays "/".
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

void writeError(const HeaderDumpPlatform& platform, const classdump::Error& error) {
    platform.writeStandardError(fmt::format("Error: {}\n", error.reason));
}

}  // namespace

bool KUVClassDump::classDumpWithExecutablePath(const char* executable, const char* toDic) {
    using namespace classdump;
    const HeaderDumpPlatform& platform = headerDumpPlatform();

    ClassInterfaceDumper engine;
    engine.setWarningSink(platform.writeStandardError);
    const std::string executablePath = executable ? executable : "";
    engine.setExecutableDirectory(withoutLastPathComponent(executablePath));

    std::unique_ptr<InputFile> file = executable ? InputFile::open(executablePath) : nullptr;

    const std::optional<Architecture> local = platform.localProcessor();
    // A null path and a file that did not open both arrive here as a null `file`, so they end in
    // the same architecture error as a file without a fitting slice.
    const std::optional<Architecture> chosen =
        file ? chooseSliceForLocalProcessor(*file, local) : std::nullopt;
    if (!chosen) {
        platform.writeStandardError(kNoLocalArchitectureLine);
        return false;
    }
    engine.setTargetArchitecture(*chosen);

    if (auto loaded = engine.load(std::move(file)); !loaded) {
        writeError(platform, loaded.error());
        return false;
    }
    if (auto processed = engine.processObjectiveCMetadata(); !processed) {
        writeError(platform, processed.error());
        return false;
    }

    StructureAnalysis structures;
    FrameworkMaps frameworks;
    // This fills `frameworks` too, so it must run before the map is moved into the writer below.
    structures.registerTypes(engine, &frameworks);
    // Batched metadata is first decoded by this visit; damage found there
    // fails the dump before any file is written.
    if (auto damage = engine.decodeError()) {
        writeError(platform, *damage);
        return false;
    }
    std::optional<std::filesystem::path> outputDirectory;
    if (toDic) outputDirectory = std::filesystem::path(toDic);
    InterfaceFileWriter writer(std::move(frameworks), structures, std::move(outputDirectory));
    writer.setWarningSink(platform.writeStandardError);
    engine.visit(writer);
    // The writer has been at work by now, so false from here does not promise an untouched output
    // directory.
    if (auto damage = engine.decodeError()) {
        writeError(platform, *damage);
        return false;
    }
    return true;
}

}  // namespace kuv
