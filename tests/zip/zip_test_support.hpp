// Fixture files and expected error records for the ZIP listing tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <kuv/zip_wrapper.hpp>

namespace kuv::testing {

// A directory of this test process's own, for fixture files; removed again
// when the process exits, since ctest runs one process per test case.
inline std::filesystem::path fixtureDirectory() {
    struct OwnedDirectory {
        std::filesystem::path path;
        OwnedDirectory()
            : path(std::filesystem::path(::testing::TempDir()) /
                   ("kuv_zip_fixtures." + std::to_string(getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~OwnedDirectory() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const OwnedDirectory directory;
    return directory.path;
}

inline std::filesystem::path writeFixture(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = fixtureDirectory() / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline ZipError expectedError(int code) {
    const char* text = code == -1   ? "failed to open zip file"
                       : code == -2 ? "failed to open file in zip archive"
                                    : "failed to retrieve info for file";
    return ZipError{"ZipWrapperErrorDomain", code, {{"NSLocalizedDescriptionKey", text}}};
}

// What a caller left in its error place before the call.
inline const ZipError kCallersRecord{"CallersDomain", 7, {{"NSLocalizedDescriptionKey", "left by the caller"}}};

}  // namespace kuv::testing

namespace kuv {
inline void PrintTo(const ZipError& error, std::ostream* out) {
    *out << error.domain << " " << error.code << " \"" << error.localizedDescription() << "\"";
}
}  // namespace kuv
