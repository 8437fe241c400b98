#include "platform/foundation/DefaultsStorage.h"

#include "platform/foundation/DocumentsDirectory.h"

#include <cstdio>
#include <unistd.h>

namespace foundation {

namespace {

const char* const fileName = "preferences.json";

std::string preferencesPath()
{
    return pathByAppendingComponent(documentsDirectory(), fileName);
}

bool readWhole(const std::string& path, std::string& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool writeWhole(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

} // namespace

DefaultsValues DefaultsStorage::load()
{
    std::string text;
    if (!readWhole(preferencesPath(), text))
        return {};
    return decode(text);
}

// Written beside the old file and renamed over it, so that a failed write
// leaves the last good preferences in place.
bool DefaultsStorage::save(const DefaultsValues& values)
{
    if (!ensureDirectory(documentsDirectory()))
        return false;
    std::string path = preferencesPath();
    std::string temporary = path + ".tmp";
    if (!writeWhole(temporary, encode(values)) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace foundation
