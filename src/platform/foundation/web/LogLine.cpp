#include "platform/foundation/LogLine.h"

extern "C" {
// log.js: the line to the console, as the runtime's stderr would print it.
void tw_log_line(const char* text, int length);
}

namespace foundation::detail {

// The runtime's stderr crosses into the page once per byte; a line crosses once.
void writeLogLine(const std::string& line) { tw_log_line(line.data(), static_cast<int>(line.size())); }

} // namespace foundation::detail
