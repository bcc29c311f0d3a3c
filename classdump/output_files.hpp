// The output directory and the whole-file writes into it. File names come
// from the executable and may be hostile: they are made safe before use, and
// every write replaces whatever stands at the name (a symlink included)
// instead of writing through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kuv::classdump {

// Creates the directory and its parents only when nothing at all exists at
// the path. Failures are ignored.
void createOutputDirectoryIfAbsent(const std::filesystem::path& directory);

// A file name that stays inside the directory: every "/" and NUL becomes
// "_", and a name of "", "." or ".." gets a leading "_". nullopt when the
// name is already safe.
std::optional<std::string> safeFileName(std::string_view name);

// Writes the text to a temporary file in the directory (the current one when
// empty) and renames it over `fileName`. False when any step failed; nothing
// is left behind then.
bool writeFileAtomically(const std::filesystem::path& directory, std::string_view fileName,
                         std::string_view contents);

}  // namespace kuv::classdump
