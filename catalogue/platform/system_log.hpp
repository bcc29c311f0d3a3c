// The system log that missing texts are reported to: syslog(3) by default.
// The front end adds an echo on stderr; tests capture the lines.
#pragma once

#include <string_view>

namespace kuv::catalogue::platform {

// Receives one complete line, without a trailing line feed.
using LogSink = void (*)(std::string_view line);

void writeToSyslog(std::string_view line);

// Sends `line` to the current sink.
void writeLogLine(std::string_view line);

// Replaces the sink; returns the previous one.
LogSink substituteLogSink(LogSink sink);

}  // namespace kuv::catalogue::platform
