#pragma once

#include "platform/foundation/Function.h"

#include <string>
#include <vector>

namespace foundation {

// Hands a file the player asked for to the player, its bytes whole: a
// download, or the system's share sheet where it can share files.
bool saveBytes(const std::string& bytes, const std::string& fileName, const std::string& mimeType);

// Lets the player pick a file; `chosen` later receives a path that holds a
// copy of it, outside any event of the toolkit (so it ends its own). Asking
// again replaces the earlier request.
void chooseFile(foundation::Function<void(const std::string& path)> chosen);

// Natively nothing leaves the process: saved files are kept as name and
// content, and a test plays the player picking a file.
struct SavedFile {
    std::string fileName;
    std::string mimeType;
    std::string bytes;
};
const std::vector<SavedFile>& savedFilesForTesting();
void clearSavedFilesForTesting();
bool isChoosingFileForTesting();
void deliverChosenFileForTesting(const std::string& path);

// The pending request's answer, from whichever backend picked the file.
void fileChosen(const std::string& path);

} // namespace foundation
