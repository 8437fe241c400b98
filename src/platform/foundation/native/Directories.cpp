#include "platform/foundation/DocumentsDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace foundation {

namespace {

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

// The first of the usual variables that is set, as the C++ library's
// temporary directory reads them; "/tmp" when that is not a directory.
std::string temporaryDirectory()
{
    std::string dir = "/tmp";
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(variable)) {
            if (isDirectory(value))
                dir = value;
            break;
        }
    return dir;
}

} // namespace foundation
