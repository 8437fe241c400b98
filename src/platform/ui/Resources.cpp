#include "platform/ui/Resources.h"


namespace ui {

namespace {

std::string defaultDirectory()
{
#ifdef __EMSCRIPTEN__
    return "/resources";
#else
    return TILEWISE_RESOURCE_DIR;
#endif
}

std::string& currentDirectory()
{
    static std::string directory = defaultDirectory();
    return directory;
}

} // namespace

const std::string& Resources::directory() { return currentDirectory(); }
void Resources::setDirectory(std::string directory) { currentDirectory() = std::move(directory); }
void Resources::resetDirectory() { currentDirectory() = defaultDirectory(); }

std::string Resources::pathFor(const std::string& folder, const std::string& file)
{
    return directory() + "/" + folder + "/" + file;
}

} // namespace ui
