#pragma once

#include <string>

namespace foundation {

// Where the store and the preferences live. Natively TILEWISE_DOCUMENTS, or
// ~/.local/share/tilewise; in the browser the IndexedDB-backed mount.
std::string documentsDirectory();

// Replaces the documents directory for the rest of the process (tests).
// An empty path goes back to the default.
void setDocumentsDirectory(std::string path);

// Creates the directory and its missing parents. False when it cannot exist,
// for one when a component of the path is a regular file.
bool ensureDirectory(const std::string& path);

// Where files live that no store keeps (a backup being checked): gone after
// a reload in the browser. Without a trailing slash.
std::string temporaryDirectory();

// dir + "/" + name, without doubling a slash that dir already ends with.
std::string pathByAppendingComponent(const std::string& dir, const std::string& name);

// The documents directory of this target when nothing overrides it.
std::string defaultDocumentsDirectory();

} // namespace foundation
