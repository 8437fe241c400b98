#include "platform/foundation/FileTransfer.h"

#include <emscripten.h>

extern "C" {
// games.js: copies the bytes out before it returns, so they are lent.
int tw_save_file(const char* bytes, int length, const char* name, int nameLength, const char* mime, int mimeLength);
void tw_choose_file();
}

namespace foundation {

namespace detail {
foundation::Function<void(const std::string&)>& pendingChoice();
}

bool saveBytes(const std::string& bytes, const std::string& fileName, const std::string& mimeType)
{
    return tw_save_file(bytes.data(), static_cast<int>(bytes.size()), fileName.data(),
                        static_cast<int>(fileName.size()), mimeType.data(), static_cast<int>(mimeType.size())) != 0;
}

void chooseFile(foundation::Function<void(const std::string& path)> chosen)
{
    detail::pendingChoice() = std::move(chosen);
    tw_choose_file();
}

const std::vector<SavedFile>& savedFilesForTesting()
{
    static const std::vector<SavedFile> none;
    return none;
}
void clearSavedFilesForTesting() {}
bool isChoosingFileForTesting() { return false; }
void deliverChosenFileForTesting(const std::string&) {}

} // namespace foundation

extern "C" {

// The page wrote the picked file to /tmp/tilewise-chosen. Exported from here,
// beside the request that the app links in, so the entry is linked whenever
// it is needed.
EMSCRIPTEN_KEEPALIVE void tw_file_chosen()
{
    foundation::fileChosen("/tmp/tilewise-chosen");
}

} // extern "C"
