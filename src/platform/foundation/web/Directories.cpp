#include "platform/foundation/DocumentsDirectory.h"

namespace foundation {

// The page keeps files by their paths alone (SQLite's in its file layer, the
// resources in the app's table): a folder needs no making.
bool ensureDirectory(const std::string& path) { return !path.empty(); }

std::string temporaryDirectory() { return "/tmp"; }

} // namespace foundation
