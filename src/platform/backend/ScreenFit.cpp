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
    // Turned sideways the display is the whole viewport, at the same scale:
    // the screens lay out beside each other what they stack upright, given
    // the room of the smallest phone on its side.
    constexpr double kSidewaysWidth = 568;
    if (viewport.width > viewport.height && viewport.height > 0 && viewport.width / fit.scale >= kSidewaysWidth)
        fit.size.width = viewport.width / fit.scale;
    return fit;
}

} // namespace backend
