// The whole header dump over arbitrary bytes: the input is written to a file,
// dumped as an arm64 device would, into a fresh output directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "adapters/header_dump_platform.hpp"
#include "kuv/header_dump.hpp"

namespace {

// A scratch directory of this process, removed when the fuzzer exits.
struct ScratchDirectory {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kuv-fuzz-classdump-" + std::to_string(::getpid()));
    ScratchDirectory() { std::filesystem::create_directories(path); }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& workDirectory() {
    static const ScratchDirectory directory;
    return directory.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kuv::ScopedHeaderDumpPlatform platform(kuv::HeaderDumpPlatform{
        [] { return std::optional<kuv::classdump::Architecture>({kuv::classdump::kCpuTypeArm64, 0}); },
        [](std::string_view) {}});

    const std::filesystem::path input = workDirectory() / "input";
    const std::filesystem::path output = workDirectory() / "out";
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
        if (size != 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    kuv::KUVClassDump::classDumpWithExecutablePath(input.c_str(), output.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(output, ignored);
    return 0;
}
