#include "platform/foundation/DocumentsDirectory.h"

#include <cstdlib>

namespace foundation {

std::string defaultDocumentsDirectory()
{
    if (const char* fromEnvironment = std::getenv("TILEWISE_DOCUMENTS"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "/tmp";
    return pathByAppendingComponent(base, ".local/share/tilewise");
}

} // namespace foundation
