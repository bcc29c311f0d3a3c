#include "catalogue/missing_text_report.hpp"

#include <cstring>
#include <string>

#include "catalogue/platform/system_log.hpp"

namespace kuv::catalogue {

void reportMissingText(std::string_view key) {
    // Misses are frequent enough on some devices that the common line is
    // built on the stack.
    char stackLine[512];
    const size_t length = kMissingTextPrefix.size() + key.size();
    if (length <= sizeof stackLine) {
        std::memcpy(stackLine, kMissingTextPrefix.data(), kMissingTextPrefix.size());
        if (!key.empty()) std::memcpy(stackLine + kMissingTextPrefix.size(), key.data(), key.size());
        platform::writeLogLine({stackLine, length});
        return;
    }
    std::string line;
    line.reserve(length);
    line.append(kMissingTextPrefix).append(key);
    platform::writeLogLine(line);
}

}  // namespace kuv::catalogue
