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

    // At start the screen takes the viewport's height; `layout` is the
    // smallest screen the layouts need.
    static ScreenFit atStart(ui::Size viewport, ui::Size layout);

    // Later (a rotation, a resized window) the screens keep the size they
    // were built at, `built`; only the scale follows the viewport.
    static ScreenFit afterResize(ui::Size viewport, ui::Size built);
};

} // namespace backend
