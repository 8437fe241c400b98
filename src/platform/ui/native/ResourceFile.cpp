#include "platform/ui/Resources.h"

#include <cstdio>
#include <memory>

namespace ui {

// Plain stdio: file streams would pull the whole locale machinery in.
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
