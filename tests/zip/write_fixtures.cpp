// Writes each listing fixture of at most 4 KiB into a directory:
//   kuv_zip_write_fixtures fuzz/zip/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "zip_listing_cases.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kuv_zip_write_fixtures DIRECTORY\n", stderr);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    // An existing directory is accepted, so a second run overwrites files of the same name and
    // leaves others in place.
    std::filesystem::create_directories(directory);
    for (const kuv::testing::ListingCase& fixture : kuv::testing::listingCases()) {
        if (fixture.archive.size() > 4096) continue;
        // The temporary stream closes at the end of this statement, which flushes the file before
        // the next one is opened.
        std::ofstream(directory / (fixture.label + ".zip"), std::ios::binary)
            .write(fixture.archive.data(), static_cast<std::streamsize>(fixture.archive.size()));
    }
    return 0;
}
