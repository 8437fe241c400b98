#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"

#include <vector>

namespace ui {

// A linear gradient, by default from top (0.5, 0) to bottom (0.5, 1) in unit
// coordinates of its frame.
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> create();

    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors);
    Point startPoint() const { return m_startPoint; }
    Point endPoint() const { return m_endPoint; }
    void setStartPoint(Point p);
    void setEndPoint(Point p);

private:
    GradientLayer() = default;

    std::vector<Color> m_colors;
    Point m_startPoint{0.5, 0};
    Point m_endPoint{0.5, 1};
};

} // namespace ui
