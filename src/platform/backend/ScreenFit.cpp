#include "platform/backend/ScreenFit.h"

#include <algorithm>

namespace backend {

namespace {

double scaleFor(ui::Size viewport, ui::Size screen)
{
    if (!(viewport.width > 0 && viewport.height > 0 && screen.width > 0 && screen.height > 0))
        return 1;
    return std::max(1.0, std::min(viewport.width / screen.width, viewport.height / screen.height));
}

} // namespace

ScreenFit ScreenFit::forViewport(ui::Size viewport, ui::Size layout)
{
    ScreenFit fit;
    fit.scale = scaleFor(viewport, layout);
    fit.size = ui::Size{layout.width, viewport.height > 0 ? viewport.height / fit.scale : layout.height};
    // A phone on its side is too short for the upright layout: the display
    // is then the whole viewport, one pixel a point, and the screens lay out
    // beside each other what they stack upright, given the room of the
    // smallest phone on its side. A window tall enough keeps the upright
    // column, scaled to its height.
    constexpr double kSidewaysWidth = 568;
    if (viewport.width > viewport.height && viewport.height > 0 && viewport.height < layout.height &&
        viewport.width >= kSidewaysWidth)
        fit.size.width = viewport.width / fit.scale;
    return fit;
}

} // namespace backend
