#include "platform/ui/Resources.h"

#include <cstdio>
#include <memory>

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

// Plain stdio: file streams would pull the whole locale machinery into the
// web bundle for three small reads.
std::optional<std::string> Resources::readFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        content.append(buffer, read);
    if (std::ferror(file.get()))
        return std::nullopt;
    return content;
}

} // namespace ui
