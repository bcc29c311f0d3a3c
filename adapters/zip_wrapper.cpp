/*
 * Connects the archive listing to files on disk, and takes an error's text from its user info.
 */
#include <kuv/zip_wrapper.hpp>

#include "adapters/zip_byte_source.hpp"
#include "adapters/zip_listing.hpp"

namespace kuv {

std::string ZipError::localizedDescription() const {
    // An error without a description gives an empty string.
    const auto found = userInfo.find(NSLocalizedDescriptionKey);
    return found == userInfo.end() ? std::string() : found->second;
}

std::optional<std::vector<std::string>> ZipWrapper::fileContentsAtPath(
    const std::optional<std::filesystem::path>& path, std::optional<ZipError>* error) {
    static const zip::ByteSourceOpener openFile = [](const void* filePath) -> std::unique_ptr<zip::ByteSource> {
        return zip::FileByteSource::open(static_cast<const char*>(filePath));
    };
    // A missing path goes on as null, which the listing reports as a failure to open.
    return zip::listEntries(path ? path->c_str() : nullptr, openFile, error);
}

}  // namespace kuv
