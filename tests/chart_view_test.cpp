// The chart's margins and legend on a narrow phone, worked by hand from the
// widths the chart allows its 13-point labels: two thirds of the size (8.58)
// for a Latin letter or digit, the whole size (13) for anything else.
#include "platform/ui/ChartView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Label {
    std::string text;
    double x, y;
};

std::vector<Label> labels(const ui::ChartView::Plot& plot)
{
    std::vector<Label> out;
    for (const auto& t : plot.texts)
        out.push_back({t.text, t.at.x, t.at.y});
    return out;
}

// 12 hands, the highest total +12288 and the lowest -4096, four long names,
// in the chart area of a 320 x 568 phone (320 x 366).
TEST(ChartViewTest, LongTotalsWidenTheAxisLongNamesTakeARowEachAndTheHandsAreNumberedEveryOther)
{
    auto chart = ui::ChartView::create(ui::Rect(0, 0, 320, 366));
    std::vector<ui::ChartView::Series> series;
    const char* names[] = {"陳大文", "歐陽志強 Alexander", "李嘉欣", "司徒 Christopher Wong"};
    const double last[] = {-4096, -4096, -4096, 12288};
    for (int s = 0; s < 4; ++s) {
        ui::ChartView::Series one{names[s], ui::Color::blackColor(), {0}};
        for (int hand = 1; hand <= 12; ++hand)
            one.values.push_back(last[s]);
        series.push_back(one);
    }
    chart->setSeries(series);
    chart->setHighlightedSeries(3);
    auto plot = chart->plot();

    // "+12288": 6 x 8.58 = 51.48, and 8 to spare: the lines start at 59.48.
    // "12" under the last hand: half of 17.16 and 2 more, 10.58, from the right.
    // "歐陽志強 Alexander" takes 4 x 13 + 10 x 8.58 = 137.8, more than half
    // the lines' width less 4 (249.94 / 2 - 4 = 120.97): a name a row, four
    // rows of 18 and 8 under a row of hand numbers of 16.
    const double left = 59.48;
    const double width = 320 - left - 10.58;
    EXPECT_NEAR(plot.area.x(), left, 1e-9);
    EXPECT_NEAR(plot.area.y(), 8, 1e-9);
    EXPECT_NEAR(plot.area.width(), width, 1e-9);
    EXPECT_NEAR(plot.area.height(), 366 - 8 - 16 - 4 * 18 - 8, 1e-9);
    const double foot = 8 + 262;
    const double step = width / 12;

    std::vector<Label> expected{
        {"+12288", left - 4, 8},
        {"-4096", left - 4, foot},
        // 0 lies 4096 / 16384 of 262 above the foot.
        {"0", left - 4, foot - 262 * 4096 / 16384.0},
        // Each name in the middle of its row of 18, under the numbers.
        {"陳大文", left, foot + 16 + 8 + 9},
        {"歐陽志強 Alexander", left, foot + 16 + 8 + 18 + 9},
        {"李嘉欣", left, foot + 16 + 8 + 36 + 9},
        {"★ 司徒 Christopher Wong", left, foot + 16 + 8 + 54 + 9},
    };
    // A hand is 20.83 wide, less than "12" and 6 (23.16): every other hand.
    for (int hand = 2; hand <= 12; hand += 2)
        expected.push_back({std::to_string(hand), left + step * hand, foot + 10});
    auto got = labels(plot);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text) << i;
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << got[i].text;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << got[i].text;
    }
    // The last name's line ends above the chart's foot.
    EXPECT_LE(expected[6].y + 13 / 2.0, 366);
}

// A name longer than the whole width is cut with "…" to the room it has.
TEST(ChartViewTest, ANameWiderThanTheChartEndsInAnEllipsis)
{
    auto chart = ui::ChartView::create(ui::Rect(0, 0, 200, 300));
    chart->setSeries({{"一二三四五六七八九十一二三四五六", ui::Color::blackColor(), {0, 8}}});
    auto plot = chart->plot();
    // The room is 200 - 44 - 4 = 152: eleven characters of 13 and "…" of 13
    // make 156, ten and "…" 143.
    ASSERT_EQ(plot.texts.size(), 3u);
    EXPECT_EQ(plot.texts[1].text, "一二三四五六七八九十…");
}

} // namespace
