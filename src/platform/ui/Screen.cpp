#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

namespace {

std::optional<Size>& mainSize()
{
    static std::optional<Size> size;
    return size;
}

double& pointScale()
{
    static double pixels = 1;
    return pixels;
}

} // namespace

std::optional<Size> Screen::mainScreenSize() { return mainSize(); }

void Screen::setMainScreenSize(std::optional<Size> size) { mainSize() = size; }

double Screen::pixelsPerPoint() { return pointScale(); }

void Screen::setPixelsPerPoint(double pixels) { pointScale() = pixels > 0 ? pixels : 1; }

bool Screen::isLandscape()
{
    const auto& size = mainSize();
    return size && size->width > size->height;
}

double Screen::fittedHeight(double layoutHeight)
{
    const auto& size = mainSize();
    if (!size)
        return layoutHeight;
    return isLandscape() ? size->height : std::max(size->height, layoutHeight);
}

double Screen::fittedWidth(double layoutWidth) { return isLandscape() ? mainSize()->width : layoutWidth; }

} // namespace ui
