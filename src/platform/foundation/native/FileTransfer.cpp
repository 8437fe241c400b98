#include "platform/foundation/FileTransfer.h"


namespace foundation {

namespace detail {
foundation::Function<void(const std::string&)>& pendingChoice();
}

namespace {

std::vector<SavedFile>& savedFiles()
{
    static std::vector<SavedFile> files;
    return files;
}

} // namespace

bool saveBytes(const std::string& bytes, const std::string& fileName, const std::string& mimeType)
{
    savedFiles().push_back({fileName, mimeType, bytes});
    return true;
}

void chooseFile(foundation::Function<void(const std::string& path)> chosen)
{
    detail::pendingChoice() = std::move(chosen);
}

const std::vector<SavedFile>& savedFilesForTesting() { return savedFiles(); }
void clearSavedFilesForTesting() { savedFiles().clear(); }
bool isChoosingFileForTesting() { return static_cast<bool>(detail::pendingChoice()); }
void deliverChosenFileForTesting(const std::string& path) { fileChosen(path); }

} // namespace foundation
