#include "platform/foundation/LogLine.h"

#include <cstdio>

namespace foundation::detail {

void writeLogLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

} // namespace foundation::detail
