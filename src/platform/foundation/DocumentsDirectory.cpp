#include "platform/foundation/DocumentsDirectory.h"

namespace foundation {

namespace {

std::string& overridePath()
{
    static std::string path;
    return path;
}

} // namespace

std::string documentsDirectory()
{
    if (!overridePath().empty())
        return overridePath();
    return defaultDocumentsDirectory();
}

void setDocumentsDirectory(std::string path)
{
    overridePath() = std::move(path);
}

std::string pathByAppendingComponent(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

} // namespace foundation
