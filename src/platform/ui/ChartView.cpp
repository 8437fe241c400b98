#include "platform/ui/ChartView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ui {

namespace {

constexpr double kAxisWidth = 44;
constexpr double kInset = 8;
constexpr double kLegendRow = 18;
// The row of hand numbers under the lines.
constexpr double kHandRow = 16;
// The labels' font size, in points, as the backends draw them.
constexpr double kFontSize = 13;

std::string valueText(double value)
{
    long long whole = std::llround(value);
    return (whole > 0 ? "+" : "") + std::to_string(whole);
}

// The UTF-8 code points of a text, each with the bytes it takes.
std::vector<std::size_t> codePointLengths(const std::string& text)
{
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        n = std::min(n, text.size() - i);
        lengths.push_back(n);
        i += n;
    }
    return lengths;
}

// How wide a label is drawn, on the generous side: a Latin letter or digit
// takes at most two thirds of the font size, anything else (Chinese, ★) the
// whole size. The chart sizes its margins by it, so no label is cut.
double textWidth(const std::string& text)
{
    double width = 0;
    for (std::size_t n : codePointLengths(text))
        width += (n == 1 ? 0.66 : 1.0) * kFontSize;
    return width;
}

// A name cut to the room it has, ending in "…".
std::string fitted(const std::string& text, double room)
{
    if (textWidth(text) <= room)
        return text;
    std::string cut;
    std::size_t at = 0;
    for (std::size_t n : codePointLengths(text)) {
        std::string next = cut + text.substr(at, n);
        if (textWidth(next + "…") > room)
            break;
        cut = std::move(next);
        at += n;
    }
    return cut + "…";
}

// Every how many hands a number is written under the lines, so that the
// numbers stand apart: 1, 2, 5, 10, 20, 50, …
std::size_t handLabelEvery(double step, std::size_t hands)
{
    const double room = textWidth(std::to_string(hands)) + 6;
    for (std::size_t every = 1;; every *= 10) {
        for (std::size_t k : {every, every * 2, every * 5}) {
            if (step * static_cast<double>(k) >= room || k >= hands)
                return k;
        }
    }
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
    const std::size_t hands = steps > 0 ? steps - 1 : 0;

    // The values' labels stand left of the lines, as wide as the widest
    // needs; the last hand's number is centred on the right edge.
    double axis = std::max({kAxisWidth, textWidth(valueText(high)) + 8, textWidth(valueText(low)) + 8});
    double right = std::max(kInset, textWidth(std::to_string(hands)) / 2 + 2);
    double lineWidth = std::max(0.0, width - axis - right);

    // The legend in two columns when every name fits half the width, else a
    // name a row.
    std::vector<std::string> names;
    bool twoColumns = true;
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        names.push_back((static_cast<int>(i) == m_highlighted ? "★ " : "") + m_series[i].name);
        twoColumns = twoColumns && textWidth(names.back()) <= lineWidth / 2 - 4;
    }
    std::size_t rows = twoColumns ? (names.size() + 1) / 2 : names.size();
    double legend = kLegendRow * static_cast<double>(rows) + kInset;
    double handRow = hands > 0 ? kHandRow : 0;
    plot.area = Rect(axis, kInset, lineWidth, std::max(0.0, height - kInset - handRow - legend));
    const Rect& area = plot.area;

    auto yOf = [&](double v) { return area.maxY() - (v - low) / (high - low) * area.height(); };
    double step = steps > 1 ? area.width() / static_cast<double>(steps - 1) : 0;
    for (const Series& s : m_series) {
        std::vector<Point> line;
        for (std::size_t i = 0; i < s.values.size(); ++i)
            line.push_back({area.x() + step * static_cast<double>(i), yOf(s.values[i])});
        plot.lines.push_back(std::move(line));
    }
    plot.zeroY = yOf(0);

    Color axisColor = Color::darkGrayColor().withDark(Color::colorWithRed(0xc7 / 255.0, 0xc7 / 255.0, 0xc7 / 255.0, 1));
    plot.texts.push_back({{axis - 4, area.y()}, valueText(high), axisColor, TextAlignment::Right});
    if (low != 0)
        plot.texts.push_back({{axis - 4, area.maxY()}, valueText(low), axisColor, TextAlignment::Right});
    if (plot.zeroY > area.y() + 12 && plot.zeroY < area.maxY() - 12)
        plot.texts.push_back({{axis - 4, plot.zeroY}, "0", axisColor, TextAlignment::Right});
    for (std::size_t i = 0; i < names.size(); ++i) {
        double x = area.x() + (twoColumns && i % 2 ? area.width() / 2 : 0);
        std::size_t row = twoColumns ? i / 2 : i;
        double y = area.maxY() + handRow + kInset + kLegendRow * static_cast<double>(row) + kLegendRow / 2;
        double room = twoColumns ? area.width() / 2 - 4 : width - area.x() - 4;
        plot.texts.push_back({{x, y}, fitted(names[i], room), m_series[i].color, TextAlignment::Left});
    }
    // Hand by hand along the bottom: the step after hand n stands at n.
    if (hands > 0) {
        std::size_t every = handLabelEvery(step, hands);
        for (std::size_t n = every; n <= hands; n += every)
            plot.texts.push_back({{area.x() + step * static_cast<double>(n), area.maxY() + handRow / 2 + 2},
                                  std::to_string(n), axisColor, TextAlignment::Center});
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
