#pragma once

#include <string>

namespace foundation::detail {

// Where a log line goes when no sink is set: stderr natively, the page's
// console in the browser.
void writeLogLine(const std::string& line);

} // namespace foundation::detail
