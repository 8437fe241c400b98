#pragma once

#include "platform/ui/LayoutValue.h"

#include <optional>
#include <string>

namespace ui {

class LayoutValues;

// What a layout file holds on this target: the JSON text natively, the
// compact form compiled from it at build time in the web build
// (scripts/compile-layouts.py). Internal to the layout loader.
class LayoutFile {
public:
    static const char* const extension;
    // The file's tree; nullopt, with the reason warned, when it is unreadable.
    static std::optional<LayoutValue> read(const std::string& contents, const LayoutValues& values);
};

} // namespace ui
