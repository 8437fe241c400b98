#include "platform/foundation/DocumentsDirectory.h"

#include <cerrno>
#include <sys/stat.h>

namespace foundation {

namespace {

std::string& overridePath()
{
    static std::string path;
    return path;
}

bool isDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeOne(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    // Someone else may have made it in between; only a directory will do.
    return errno == EEXIST && isDirectory(path);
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

bool ensureDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (prefix.back() != '/' && !isDirectory(prefix) && !makeOne(prefix))
            return false;
    }
    return isDirectory(path) || makeOne(path);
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
