#pragma once

#include "platform/ui/Rect.h"

#include <iosfwd>

namespace ui {
// How a failed comparison of two frames shows them: (x, y, width, height).
// Every test that compares frames includes this, so that each prints them
// alike.
void PrintTo(const Rect& rect, std::ostream* out);
} // namespace ui
