#pragma once

#include "platform/ui/LayoutValue.h"

#include <optional>
#include <string_view>

namespace ui {

// The compact form of a layout file that scripts/compile-layouts.py writes
// at build time (the form is described there), read back as the same tree
// the JSON text gives. The web build reads only this form, so it carries no
// JSON parser. Internal to the layout loader.
class CompiledLayout {
public:
    // nullopt for anything but one whole, well-formed compiled tree.
    static std::optional<LayoutValue> decode(std::string_view bytes);
};

} // namespace ui
