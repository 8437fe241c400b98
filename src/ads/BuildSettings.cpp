#include "ads/BuildSettings.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Resources.h"

#include <optional>

namespace {

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<std::string> findValue(const std::string& content, const std::string& key)
{
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string entry = trimmed(content.substr(start, end - start));
        start = end + 1;
        std::size_t equals = entry.find('=');
        if (entry.empty() || entry[0] == '#' || equals == std::string::npos)
            continue;
        if (trimmed(entry.substr(0, equals)) == key)
            return trimmed(entry.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace

// Read on every use: it happens once per load and per link tap, and tests
// point the resources folder elsewhere.
std::string BuildSettings::valueForKey(const std::string& key)
{
    std::string path = ui::Resources::directory() + "/config";
    std::optional<std::string> content = ui::Resources::readFile(path);
    std::optional<std::string> value = content ? findValue(*content, key) : std::nullopt;
    if (!value) {
        foundation::log("Missing build setting %@ in %@", {key, path});
        return {};
    }
    return *value;
}

std::string BuildSettings::adUnitID() { return valueForKey("adUnitID"); }
std::string BuildSettings::likePageURL() { return valueForKey("likePageURL"); }
std::string BuildSettings::mobilePageURL() { return valueForKey("mobilePageURL"); }
