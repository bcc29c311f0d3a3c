/*
 * Passes finished log lines to one replaceable function, which is syslog until another is set. The
 * current function sits in an atomic pointer, so it can be exchanged while other threads are
 * writing. A line is a view and need not end in a NUL, so sinks have to go by its length.
 */
#include "catalogue/platform/system_log.hpp"

#include <syslog.h>

#include <atomic>
#include <climits>
#include <cstddef>

namespace kuv::catalogue::platform {
namespace {

// Starts with syslog, so a line written before any substitution has somewhere to go. Null is a
// valid value and turns the log off.
std::atomic<LogSink> currentSink{&writeToSyslog};

}  // namespace

void writeToSyslog(std::string_view line) {
    // The precision of "%.*s" is an int. A larger length converted directly could turn negative,
    // which printf-style formatting treats as no precision at all, and it would then read on to
    // the next NUL.
    const int length = line.size() > static_cast<size_t>(INT_MAX) ? INT_MAX
                                                                   : static_cast<int>(line.size());
    // The line is passed as an argument and never as the format, because reported keys may contain
    // marks such as "%@" that must be printed as they are. The precision bounds the read, since
    // the view may have no NUL at its end.
    syslog(LOG_NOTICE, "%.*s", length, line.data());
}

// Loads the pointer once, so that the function tested for null is the one called, even if another
// thread exchanges the sink in between.
void writeLogLine(std::string_view line) {
    const LogSink sink = currentSink.load(std::memory_order_acquire);
    if (sink != nullptr) sink(line);
}

// The exchange is a single step, so the returned sink is exactly the one replaced, and a caller
// can put it back later. Passing null drops further lines.
LogSink substituteLogSink(LogSink sink) {
    return currentSink.exchange(sink, std::memory_order_acq_rel);
}

}  // namespace kuv::catalogue::platform
