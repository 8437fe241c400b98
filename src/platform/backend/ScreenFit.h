#pragma once

#include "platform/ui/Size.h"

namespace backend {

// How a screen laid out in points is shown in a browser's viewport (CSS
// pixels): as wide as the viewport, but no wider than its height allows,
// and never smaller than one pixel a point (a narrow or short viewport
// scrolls instead).
struct ScreenFit {
    double scale = 1;   // CSS pixels per point
    ui::Size size;      // the display in points

    // The screens take the viewport's height, at start and after every
    // rotation, and its width when it is wider than tall; `layout` is the
    // smallest upright screen the layouts need.
    static ScreenFit forViewport(ui::Size viewport, ui::Size layout);
};

} // namespace backend
