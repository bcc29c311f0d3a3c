// ZIP entry listing: the entry names of a ZIP archive in central-directory
// order, read through minizip.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuv {

// Domain of every error the ZIP listing reports.
inline constexpr std::string_view ZipWrapperErrorDomain = "ZipWrapperErrorDomain";
// User-info key under which an error keeps its description text.
inline constexpr std::string_view NSLocalizedDescriptionKey = "NSLocalizedDescriptionKey";

// Failure record of the listing: a domain, a negative code and user info
// holding the description under NSLocalizedDescriptionKey.
struct ZipError {
    static constexpr int kOpenArchiveFailed = -1;  // "failed to open zip file"
    static constexpr int kOpenEntryFailed = -2;    // "failed to open file in zip archive"
    static constexpr int kEntryInfoFailed = -3;    // "failed to retrieve info for file"

    std::string domain;
    int code = 0;
    std::map<std::string, std::string, std::less<>> userInfo;

    // The description text, or "" when the user info holds none.
    std::string localizedDescription() const;

    bool operator==(const ZipError&) const = default;
};

// Fronts the ZIP library; class-level operations only.
class ZipWrapper {
public:
    ZipWrapper() = delete;

    // Names of the archive's entries in central-directory order, leaving out
    // names under "__MACOSX/" and names that are not valid UTF-8. Only the
    // central directory and each entry's local header are read.
    //
    // `path` absent, or an archive that cannot be opened: returns no list and
    // stores code -1. An entry that cannot be opened (-2) or whose information
    // cannot be read (-3): returns the names gathered before it.
    //
    // `error` may be null. It is written only on those three failures and is
    // otherwise left exactly as the caller set it, so clear it before reusing.
    static std::optional<std::vector<std::string>> fileContentsAtPath(
        const std::optional<std::filesystem::path>& path, std::optional<ZipError>* error = nullptr);
};

}  // namespace kuv
