#include "platform/ui/ChartView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kAxisWidth = 44;
constexpr double kInset = 8;
constexpr double kLegendRow = 18;

std::string valueText(double value)
{
    long long whole = std::llround(value);
    return (whole > 0 ? "+" : "") + std::to_string(whole);
}

} // namespace

std::shared_ptr<ChartView> ChartView::create(Rect frame)
{
    return std::shared_ptr<ChartView>(new ChartView(frame));
}

void ChartView::setFrame(Rect frame)
{
    View::setFrame(frame);
    markDirty(ChangeContent);
}

void ChartView::setSeries(std::vector<Series> series)
{
    m_series = std::move(series);
    markDirty(ChangeContent);
}

void ChartView::setHighlightedSeries(int index)
{
    m_highlighted = index;
    markDirty(ChangeContent);
}

ChartView::Plot ChartView::plot() const
{
    Plot plot;
    double width = bounds().width();
    double height = bounds().height();
    double legend = kLegendRow * static_cast<double>((m_series.size() + 1) / 2) + kInset;
    plot.area = Rect(kAxisWidth, kInset, std::max(0.0, width - kAxisWidth - kInset),
                     std::max(0.0, height - kInset - legend));
    const Rect& area = plot.area;

    // The range always holds 0, so the line of zero is on the chart.
    double low = 0;
    double high = 0;
    std::size_t steps = 0;
    for (const Series& s : m_series) {
        steps = std::max(steps, s.values.size());
        for (double v : s.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (high == low)
        high = low + 1;
    auto yOf = [&](double v) { return area.maxY() - (v - low) / (high - low) * area.height(); };
    double step = steps > 1 ? area.width() / static_cast<double>(steps - 1) : 0;
    for (const Series& s : m_series) {
        std::vector<Point> line;
        for (std::size_t i = 0; i < s.values.size(); ++i)
            line.push_back({area.x() + step * static_cast<double>(i), yOf(s.values[i])});
        plot.lines.push_back(std::move(line));
    }
    plot.zeroY = yOf(0);

    Color axis = Color::darkGrayColor().withDark(Color::colorWithRed(0xc7 / 255.0, 0xc7 / 255.0, 0xc7 / 255.0, 1));
    plot.texts.push_back({{kAxisWidth - 4, area.y()}, valueText(high), axis, TextAlignment::Right});
    if (low != 0)
        plot.texts.push_back({{kAxisWidth - 4, area.maxY()}, valueText(low), axis, TextAlignment::Right});
    if (plot.zeroY > area.y() + 12 && plot.zeroY < area.maxY() - 12)
        plot.texts.push_back({{kAxisWidth - 4, plot.zeroY}, "0", axis, TextAlignment::Right});
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        double x = area.x() + (i % 2 ? area.width() / 2 : 0);
        double y = area.maxY() + kInset + kLegendRow * static_cast<double>(i / 2 + 1) - 4;
        std::string name = (static_cast<int>(i) == m_highlighted ? "★ " : "") + m_series[i].name;
        plot.texts.push_back({{x, y}, name, m_series[i].color, TextAlignment::Left});
    }
    if (m_highlighted >= 0 && static_cast<std::size_t>(m_highlighted) < plot.lines.size() &&
        !plot.lines[static_cast<std::size_t>(m_highlighted)].empty())
        plot.marker = plot.lines[static_cast<std::size_t>(m_highlighted)].back();
    return plot;
}

std::string ChartView::summary() const
{
    std::string text;
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        const Series& s = m_series[i];
        text += (i ? "，" : "") + s.name + " " + (s.values.empty() ? "0" : valueText(s.values.back()));
    }
    return text;
}

} // namespace ui
