// Lists each input as an archive, once from memory and once from a file, and
// checks that both agree and that every result is one the listing may give.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <kuv/zip_wrapper.hpp>

#include "adapters/utf8_validation.hpp"
#include "adapters/zip_byte_source.hpp"
#include "adapters/zip_listing.hpp"

namespace {

// An unlinked temporary file, reached through /proc so nothing is left behind
// however the fuzzer exits.
struct ScratchFile {
    int fd = -1;
    std::string path;
};

const ScratchFile& scratchFile() {
    static const ScratchFile file = [] {
        std::string name = "/tmp/kuv_fuzz_zip.XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        unlink(name.c_str());
        return ScratchFile{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return file;
}

void writeScratch(const std::uint8_t* data, std::size_t size) {
    const int fd = scratchFile().fd;
    if (ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    const kuv::zip::ByteSourceOpener fromMemory = [bytes](const void*) -> std::unique_ptr<kuv::zip::ByteSource> {
        return std::make_unique<kuv::zip::MemoryByteSource>(bytes);
    };
    std::optional<kuv::ZipError> memoryError;
    const auto inMemory = kuv::zip::listEntries("memory", fromMemory, &memoryError);

    writeScratch(data, size);
    std::optional<kuv::ZipError> fileError;
    const auto fromFile = kuv::ZipWrapper::fileContentsAtPath(scratchFile().path, &fileError);

    check(inMemory == fromFile && memoryError == fileError);
    check(inMemory.has_value() == (!memoryError || memoryError->code != kuv::ZipError::kOpenArchiveFailed));
    if (memoryError) check(memoryError->code >= -3 && memoryError->code <= -1);
    if (inMemory) {
        for (const std::string& name : *inMemory) {
            check(name.size() <= 255 && name.find('\0') == std::string::npos);
            check(kuv::isValidUtf8(name) && !name.starts_with("__MACOSX/"));
        }
    }
    return 0;
}
