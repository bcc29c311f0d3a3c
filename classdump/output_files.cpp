/*
 * Makes names from an image usable as file names and puts whole files into an output directory.
 * The caller creates the directory, passes each name through safeFileName, then calls
 * writeFileAtomically, which joins the name to the directory exactly as it was given.
 */
#include "classdump/output_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace kuv::classdump {

void createOutputDirectoryIfAbsent(const std::filesystem::path& directory) {
    if (directory.empty()) return;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present. A status that
    // cannot be read is not not_found either and also ends here.
    const auto status = std::filesystem::symlink_status(directory, error);
    if (status.type() != std::filesystem::file_type::not_found) return;
    std::filesystem::create_directories(directory, error);
}

std::optional<std::string> safeFileName(std::string_view name) {
    const bool dotted = name.empty() || name == "." || name == "..";
    // The explicit length 2 keeps the NUL in the search set; a plain literal would end before it.
    if (!dotted && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos) return std::nullopt;
    std::string safe;
    if (dotted) safe += '_';
    for (const char c : name) safe += (c == '/' || c == '\0') ? '_' : c;
    return safe;
}

namespace {

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // write may take only part of the text, so the loop goes on with the remainder.
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& directory, std::string_view fileName,
                         std::string_view contents) {
    const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : directory;
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string temporary = (folder / ".kuv-XXXXXX").string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents);
    // mkostemp creates the file with mode 0600, hence the change.
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    const std::string target = (folder / std::filesystem::path(fileName)).string();
    // rename() replaces the directory entry itself, so a symlink standing at
    // the target name is replaced rather than followed.
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace kuv::classdump
