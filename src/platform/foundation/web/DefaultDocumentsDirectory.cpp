#include "platform/foundation/DocumentsDirectory.h"

namespace foundation {

// Mounted on IndexedDB by the page's pre-run script.
std::string defaultDocumentsDirectory()
{
    return "/documents";
}

} // namespace foundation
