#pragma once

#include <optional>
#include <string>

namespace ui {

enum class TextAlignment { Left, Center, Right };

// "left", "center", "right"
std::optional<TextAlignment> textAlignmentFromName(const std::string& name);

} // namespace ui
