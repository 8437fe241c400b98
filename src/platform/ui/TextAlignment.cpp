#include "platform/ui/TextAlignment.h"

namespace ui {

std::optional<TextAlignment> textAlignmentFromName(const std::string& name)
{
    if (name == "left")
        return TextAlignment::Left;
    if (name == "center")
        return TextAlignment::Center;
    if (name == "right")
        return TextAlignment::Right;
    return std::nullopt;
}

} // namespace ui
