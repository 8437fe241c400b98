#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Lines over one shared axis of steps, each series one value per step,
// scaled into the view with a legend below. The view works out every point
// and label; a backend only draws what plot() gives.
class ChartView : public View {
public:
    struct Series {
        std::string name;
        Color color;
        std::vector<double> values;
    };
    struct Text {
        Point at;
        std::string text;
        Color color;
        TextAlignment alignment;
    };
    struct Plot {
        // Where the lines run; the axis labels sit left of it, the legend below.
        Rect area;
        // One line per series, in view coordinates.
        std::vector<std::vector<Point>> lines;
        // The height of the value 0 (the area's foot or top when 0 is outside).
        double zeroY = 0;
        std::vector<Text> texts;
        // The last point of the highlighted series.
        std::optional<Point> marker;
    };

    static std::shared_ptr<ChartView> create(Rect frame = {});
    std::string_view className() const override { return "ChartView"; }
    // Points depend on the size: a new frame redraws the lines.
    void setFrame(Rect frame) override;

    const std::vector<Series>& series() const { return m_series; }
    void setSeries(std::vector<Series> series);
    // -1: none.
    int highlightedSeries() const { return m_highlighted; }
    void setHighlightedSeries(int index);

    // The chart at the view's current size.
    Plot plot() const;
    // What the chart says in words, for assistive technology.
    std::string summary() const;

private:
    using View::View;

    std::vector<Series> m_series;
    int m_highlighted = -1;
};

} // namespace ui
