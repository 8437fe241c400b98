#include "platform/ui/LayoutFile.h"

#include "platform/ui/LayoutValues.h"

namespace ui {

const char* const LayoutFile::extension = ".json";

std::optional<nlohmann::json> LayoutFile::read(const std::string& contents, const LayoutValues& values)
{
    nlohmann::json parsed = nlohmann::json::parse(contents, nullptr, false);
    if (parsed.is_discarded()) {
        values.warn("the file is not valid JSON");
        return std::nullopt;
    }
    return parsed;
}

} // namespace ui
