#include "platform/ui/GradientLayer.h"

namespace ui {

std::shared_ptr<GradientLayer> GradientLayer::create() { return std::shared_ptr<GradientLayer>(new GradientLayer()); }

void GradientLayer::setColors(std::vector<Color> colors)
{
    m_colors = std::move(colors);
    changed();
}

void GradientLayer::setStartPoint(Point p)
{
    m_startPoint = p;
    changed();
}

void GradientLayer::setEndPoint(Point p)
{
    m_endPoint = p;
    changed();
}

} // namespace ui
